/*
 * Lets the game share a level through the LevelUploader interface, registered with the engine from
 * Awake until OnDestroy. Upload applies WhyNot's rule, fills a job with the current server folder
 * and today's date, and passes it to StartMapUpload.
 */
#include "sharing/map_uploader.hpp"

#include <ctime>
#include <memory>

#include "game/level_clearance.hpp"
#include "platform/engine.hpp"
#include "sharing/map_requests.hpp"
#include "sharing/map_server_settings.hpp"
#include "sharing/map_upload.hpp"

namespace cw {

// An empty text means the level may be shared; Upload relies on that.
std::string MapUploader::WhyNot(const std::string& levelName) {
  if (levelName.empty()) return "Choose a level first.";
  if (!IsLevelCleared(engine(), levelName)) return "Finish it in Play first: only finished levels are shared.";
  return "";
}

void MapUploader::Upload(const std::string& levelName, const std::string& author, Done done) {
  // Checked here as well, so a caller that never asked WhyNot still cannot share an unfinished
  // level.
  if (const std::string why = WhyNot(levelName); !why.empty()) {
    if (done) done(false, why);
    return;
  }
  MapUploadJob job;
  job.folder = MapFolderAddress(MapServerBaseAddress(engine()));
  job.levelName = levelName;
  job.author = author;
  const std::time_t now = std::time(nullptr);
  // The date is the player's local one, written into the job's own struct rather than a shared
  // static buffer.
  localtime_r(&now, &job.localDate);
  StartMapUpload(engine(), job, [done](const MapUploadOutcome& outcome) {
    if (done) done(outcome.uploaded, outcome.message);
  });
}

void MapUploader::Awake() { engine().singletons().Set<LevelUploader>(this); }

void MapUploader::OnDestroy() { engine().singletons().Clear<LevelUploader>(this); }

}  // namespace cw

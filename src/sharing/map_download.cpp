/*
 * Fetches a public map and stores it as a text-named file in the downloaded-levels folder.
 * StartMapDownload checks the name, sends the request, and in the reply checks that the bytes
 * parse as a level before writing them. Each way out goes through finish, which reports the
 * outcome to the caller's optional callback.
 */
#include "sharing/map_download.hpp"

#include <filesystem>
#include <span>
#include <system_error>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/net/http_client.hpp"
#include "sharing/map_requests.hpp"
#include "storage/nrbf_reader.hpp"
#include "storage/save_system.hpp"

namespace cw {

bool IsStorableMapName(const std::string& name) {
  // A name of dots alone, such as "..", would mean a folder and is refused here; "a.b" goes on to
  // the save system's check.
  if (name.empty() || name.find_first_not_of('.') == std::string::npos) return false;
  return SaveSystem::IsSafeLevelName(name);
}

void StartMapDownload(Engine& engine, const std::string& folder, const std::string& link, const std::string& name,
                      std::function<void(const MapDownloadOutcome&)> done) {
  auto finish = [done = std::move(done)](bool ok, std::string message) {
    if (done) done({ok, std::move(message)});
  };
  if (!IsStorableMapName(name)) {
    Log::Write("Download: the map name \"" + name + "\" cannot be a file name; nothing is downloaded");
    finish(false, "This map's name cannot be stored");
    return;
  }
  HttpClient* http = engine.service<HttpClient>();
  if (!http) {
    finish(false, "No connection to the map server");
    return;
  }
  // The name and finish are captured by value because the reply can come after the caller's
  // strings are gone. The engine is held by reference and must outlive the request.
  http->Send(MapDownloadRequest(folder, link), [&engine, name, finish](const HttpReply& reply) {
    if (!reply.succeeded()) {
      Log::Write("Download of " + name + " failed: " + reply.error);
      finish(false, "Download failed: " + reply.error);
      return;
    }
    // The parsed level is only a test and is discarded; the bytes written below are the reply's
    // own, unchanged.
    if (auto level = ReadLevel(std::span(reply.body.data(), reply.body.size())); !level) {
      Log::Write("Download of " + name + " is not a level file: " + level.error());
      finish(false, "The downloaded file is not a level");
      return;
    }
    const auto folderPath = SaveSystem::DownloadedLevelsFolder(engine.files());
    std::error_code ec;
    // The error-code form does not throw on a file system error; the result of the write below
    // decides what is reported.
    std::filesystem::create_directories(folderPath, ec);
    // Written whole to a temporary file and renamed: a level of the same name stays intact
    // until the new one is complete.
    if (!engine.files().WriteAll(folderPath / (name + ".txt"), reply.body)) {
      finish(false, "The level could not be saved");
      return;
    }
    Log::Write("Downloaded " + name);
    finish(true, "Downloaded");
  });
}

}  // namespace cw

#pragma once
// Fetching a public map into the downloaded-levels folder. The reply must be a level file the
// game can read before it replaces anything, so a failed or bad download never damages a level
// of the same name.
#include <functional>
#include <string>

namespace cw {

class Engine;

struct MapDownloadOutcome {
  bool stored = false;
  std::string message;
};

// A map name fit to be a file name in the downloaded-levels folder: not empty, not only dots,
// no slash or backslash.
bool IsStorableMapName(const std::string& name);

// done (optional) runs on the main loop when the download is over; nothing is requested for a
// name that cannot be stored.
void StartMapDownload(Engine& engine, const std::string& folder, const std::string& link, const std::string& name,
                      std::function<void(const MapDownloadOutcome&)> done = {});

}  // namespace cw

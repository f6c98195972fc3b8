#include "sharing/download_map_script.hpp"

#include "platform/engine.hpp"
#include "platform/ui/text_label.hpp"
#include "sharing/map_download.hpp"
#include "sharing/map_requests.hpp"
#include "sharing/map_server_settings.hpp"

namespace cw {

void DownloadMapScript::Update() {
  if (nameText) nameText->text = nameFile;
  if (autor) autor->text = autorText;
}

void DownloadMapScript::DownloadScript() {
  url = MapFolderAddress(MapServerBaseAddress(engine()));
  if (statusText) statusText->text = "Downloading...";
  // The slot may be gone (a refresh) by the time the reply comes: only a live slot is told.
  const int generation = ++downloads_;
  StartMapDownload(engine(), url, urlDownload, nameFile, [this, generation, alive = alive_](const MapDownloadOutcome& o) {
    if (!*alive || generation != downloads_) return;
    if (statusText) statusText->text = o.message;
  });
}

DownloadMapScript::~DownloadMapScript() { *alive_ = false; }

}  // namespace cw

/*
 * Sends one created level's text file to the older server address and logs the outcome.
 */
#include "sharing/upload.hpp"

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/net/http_client.hpp"
#include "sharing/map_requests.hpp"
#include "sharing/map_server_settings.hpp"
#include "storage/save_system.hpp"

namespace cw {

void Upload::UploadData(const std::string& worldName) {
  // The name becomes part of a file path, so a refused name ends the upload before the disk is
  // touched.
  if (!SaveSystem::IsSafeLevelName(worldName)) return;
  auto bytes = engine().files().ReadAll(SaveSystem::CreatedLevelsFolder(engine().files()) / (worldName + ".txt"));
  if (!bytes) {
    Log::Write("Upload: cannot read the level " + worldName);
    return;
  }
  Log::Write(worldName + " текущий");
  UploadOnServer(std::move(*bytes), worldName, OlderUploadBaseAddress(engine()));
}

void Upload::UploadOnServer(Bytes uploadStream, const std::string& worldName, const std::string& url) {
  HttpClient* http = engine().service<HttpClient>();
  if (!http) return;
  // The reply handler captures nothing, so it does not depend on this component still existing
  // when the answer comes.
  http->Send(OlderMapUploadRequest(url, worldName, std::move(uploadStream)), [](const HttpReply& reply) {
    Log::Write(reply.succeeded() ? "Uploanding successful" : reply.error);
  });
}

}  // namespace cw

/*
 * Sends a created level to the map server in two chained requests. StartMapUpload reads the file
 * and posts it; only the success reply to that posts the record, and only the record's success
 * counts as uploaded. Each path ends in one call of finish, which hands the result to the caller's
 * callback if there is one.
 */
#include "sharing/map_upload.hpp"

#include <memory>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/net/http_client.hpp"
#include "sharing/map_requests.hpp"
#include "storage/save_system.hpp"

namespace cw {
namespace {

// The server's refusal text is the most useful reason; a transport failure has none.
std::string reasonOf(const HttpReply& reply) {
  // A reply text of 200 bytes or more, such as a whole error page, is too long for a message, so
  // the transport's error text is used instead.
  std::string text = reply.text();
  if (reply.status > 0 && !text.empty() && text.size() < 200) return text;
  return reply.error;
}

}  // namespace

void StartMapUpload(Engine& engine, const MapUploadJob& request, std::function<void(const MapUploadOutcome&)> done) {
  auto finish = [done = std::move(done)](bool ok, std::string message) {
    if (done) done({ok, std::move(message)});
  };
  HttpClient* http = engine.service<HttpClient>();
  if (!http) {
    finish(false, "No connection to the map server");
    return;
  }
  // The name is checked before it becomes part of a file path.
  if (!SaveSystem::IsSafeLevelName(request.levelName)) {
    finish(false, "This level name cannot be shared");
    return;
  }
  const auto path = SaveSystem::CreatedLevelsFolder(engine.files()) / (request.levelName + ".txt");
  auto bytes = engine.files().ReadAll(path);
  if (!bytes) {
    Log::Error("Upload: cannot read " + path.string());
    finish(false, "The level file cannot be read");
    return;
  }
  // The size is taken now because the bytes are moved into the request below, and the record still
  // needs it.
  const std::size_t size = bytes->size();
  Log::Write(request.levelName + " текущий");
  http->Send(MapUploadRequest(request.folder, request.levelName, std::move(*bytes)),
             [&engine, request, size, finish](const HttpReply& reply) {
               if (!reply.succeeded()) {
                 Log::Write(reply.error);
                 finish(false, "Upload failed: " + reasonOf(reply));
                 return;
               }
               Log::Write("Uploanding successful");
               Log::Write(reply.text());
               // The client is looked up again because the reply can arrive after the service has
               // been removed.
               HttpClient* client = engine.service<HttpClient>();
               if (!client) {
                 finish(false, "No connection to the map server");
                 return;
               }
               client->Send(MapRecordRequest(request.folder, request.levelName, size, request.author, request.localDate),
                            [finish](const HttpReply& record) {
                              if (!record.succeeded()) {
                                Log::Write(record.error);
                                // The file has already been accepted at this point, yet the
                                // outcome is a failure; another try sends both the file and the
                                // record again.
                                finish(false, "Upload failed: " + reasonOf(record));
                                return;
                              }
                              Log::Write("Save Data Base Completed");
                              finish(true, "Uploaded");
                            });
             });
}

}  // namespace cw

/*
 * Caches map pictures by map id and merges requests for the same one. Request answers from
 * fetched_ or queues the callback in waiting_, and the reply moves the result to fetched_ and runs
 * the queue. Clear empties both and starts a new generation.
 */
#include "sharing/map_thumbnails.hpp"

#include "platform/engine.hpp"
#include "platform/net/http_client.hpp"
#include "platform/render/render_device.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/texture.hpp"

namespace cw {

void MapThumbnails::Request(Engine& engine, const std::string& folder, std::int32_t mapId, Ready ready) {
  if (auto it = fetched_.find(mapId); it != fetched_.end()) {
    // A null entry marks a fetch that gave no picture; it is not asked for again until Clear.
    if (it->second && ready) ready(it->second);
    return;
  }
  HttpClient* http = engine.service<HttpClient>();
  if (!http || !RenderSystem::Of(engine).device().imageDecoder()) return;
  auto& queue = waiting_[mapId];
  queue.push_back(std::move(ready));
  if (queue.size() > 1) return;  // already asked for
  const int generation = *generation_;
  std::weak_ptr<int> alive = generation_;
  http->Send(HttpRequest::Get(folder + "/thumbs/" + std::to_string(mapId) + ".png"),
             [this, &engine, mapId, generation, alive](const HttpReply& reply) {
               const auto live = alive.lock();
               // This must come before any use of a member: the weak pointer expires when the
               // cache is destroyed or cleared, and this may then dangle.
               if (!live || *live != generation) return;
               std::shared_ptr<Texture> texture;
               if (reply.succeeded()) texture = RenderSystem::Of(engine).LoadTexture(reply.body);
               fetched_[mapId] = texture;
               auto callbacks = std::move(waiting_[mapId]);
               // The queue is taken out before the callbacks run, so one that calls Request or
               // Clear does not disturb the loop.
               waiting_.erase(mapId);
               if (!texture) return;
               texture->filterMode = FilterMode::Point;
               for (auto& callback : callbacks) {
                 if (callback) callback(texture);
               }
             });
}

void MapThumbnails::Clear() {
  fetched_.clear();
  waiting_.clear();
  generation_ = std::make_shared<int>(*generation_ + 1);
}

}  // namespace cw

/*
 * Looks up players and objects in the session's current room; a returned pointer is good only
 * while that entry stays in the room, so don't keep it across deliveries.
 */
#include "platform/net/realtime_service.hpp"

namespace cw {

const NetPlayer* RealtimeService::FindPlayer(int actorNumber) const {
  const NetRoom* r = room();
  if (!r) return nullptr;
  auto it = r->players.find(actorNumber);
  return it == r->players.end() ? nullptr : &it->second;
}

const NetObject* RealtimeService::FindObject(int viewId) const {
  const NetRoom* r = room();
  if (!r) return nullptr;
  auto it = r->objects.find(viewId);
  return it == r->objects.end() ? nullptr : &it->second;
}

}  // namespace cw

// Held places: a client whose connection dropped stays in its room unheard, and coming back it
// hears the room as it is now and every reliable event it missed, in order.
#include <algorithm>

#include "platform/net/local_room_hub.hpp"

namespace cw {

void LocalRoomHub::resetEvents(Client& client) {
  client.eventsSent = 0;
  client.eventsTaken = 0;
  client.eventsReceived = 0;
  client.replay.clear();
}

void LocalRoomHub::keepForRejoin(Client& client, const msg::EventReceived& event) {
  client.replay.push_back(event);
  if (client.replay.size() > MAX_REPLAY_EVENTS) client.replay.pop_front();
  // A held place keeps all it is sent; a live connection only what a break not yet noticed
  // could have lost.
  if (client.suspended) return;
  const double oldest = serverTime() - settings_.replaySeconds;
  while (!client.replay.empty() && client.replay.front().event.serverTime < oldest) client.replay.pop_front();
}

void LocalRoomHub::Suspend(int clientId) {
  Client* client = find(clientId);
  if (!client || !client->room) return;
  client->suspended = true;
  client->inbox.clear();
}

bool LocalRoomHub::Resume(int clientId, std::optional<std::uint32_t> lastEvent) {
  Client* client = find(clientId);
  if (!client || !client->suspended || !client->room) return false;
  const std::uint32_t heard = std::min(lastEvent.value_or(client->eventsTaken), client->eventsSent);
  const std::uint32_t firstKept = client->replay.empty() ? client->eventsSent + 1 : client->replay.front().sequence;
  if (heard + 1 < firstKept) return false;
  client->suspended = false;
  // Objects come with the room this time: the client compares them with the ones it kept.
  send(clientId, msg::RoomJoined{client->room->state(), client->actor, client->rejoinToken, true,
                                 client->eventsReceived});
  for (const msg::EventReceived& event : client->replay) {
    if (event.sequence > heard) client->inbox.push_back(event);
  }
  return true;
}

bool LocalRoomHub::suspended(int clientId) const {
  auto it = clients_.find(clientId);
  return it != clients_.end() && it->second.suspended;
}

bool LocalRoomHub::isInRoom(int clientId) const {
  auto it = clients_.find(clientId);
  return it != clients_.end() && it->second.room != nullptr;
}

int LocalRoomHub::ClientOfToken(const std::string& token) const {
  if (token.empty()) return 0;
  for (const auto& [id, client] : clients_) {
    if (client.rejoinToken == token) return id;
  }
  return 0;
}

}  // namespace cw

/*
 * Keeps a room's players, master role, view ids and object ownership consistent as players come
 * and go. It sends no messages: RemovePlayer returns what changed, for the caller to announce. The
 * player map, clientOfActor_ and clients_ describe the same people, so AddPlayer and RemovePlayer
 * change them together.
 */
#include "platform/net/local_room.hpp"

#include <algorithm>
#include <utility>

#include "platform/net/room_wire.hpp"

namespace cw {

LocalRoom::LocalRoom(std::string name, std::string lobby, const RoomOptions& options) {
  state_.name = std::move(name);
  state_.lobby = std::move(lobby);
  state_.maxPlayers = options.maxPlayers;
  state_.isOpen = options.isOpen;
  state_.isListed = options.isListed;
  state_.properties = options.properties;
  password_ = options.password;
}

int LocalRoom::AllocateViewId(int actor) {
  int& last = lastViewId_[actor];
  const int first = actor * wire::VIEW_IDS_PER_ACTOR;
  if (last == 0) last = first;
  // The first id of the range is never given out. With 1000 ids per actor, actor 2 would get 2001
  // to 2999 and then 0.
  if (last + 1 >= first + wire::VIEW_IDS_PER_ACTOR) return 0;
  return ++last;
}

bool LocalRoom::ClaimViewId(int actor, int viewId) {
  const int first = actor * wire::VIEW_IDS_PER_ACTOR;
  if (viewId <= first || viewId >= first + wire::VIEW_IDS_PER_ACTOR) return false;
  int& last = lastViewId_[actor];
  // Ids only grow, so an id at or below the last one was used before, even if its object is gone.
  if (viewId <= last) return false;
  // AllocateViewId goes on from this value, so ids skipped by a claim are not handed out later.
  last = viewId;
  return true;
}

// A maximum of 0 means no limit.
bool LocalRoom::full() const { return state_.maxPlayers != 0 && state_.players.size() >= state_.maxPlayers; }

RoomListEntry LocalRoom::listEntry(bool removed) const {
  return RoomListEntry{state_.name, static_cast<int>(state_.players.size()), state_.maxPlayers, state_.isOpen,
                       removed};
}

int LocalRoom::AddPlayer(int clientId, std::string nickname) {
  const int actor = nextActor_++;
  state_.players[actor] = NetPlayer{actor, std::move(nickname), {}};
  clientOfActor_[actor] = clientId;
  // Actor numbers only grow: appending keeps the actor order.
  clients_.push_back(clientId);
  if (state_.masterActor == 0) state_.masterActor = actor;
  return actor;
}

LocalRoom::Departure LocalRoom::RemovePlayer(int actor) {
  Departure departure;
  auto it = state_.players.find(actor);
  // An unknown actor gives an empty departure: no new master and no removed objects.
  if (it == state_.players.end()) return departure;
  departure.player = std::move(it->second);
  state_.players.erase(it);
  if (auto c = clientOfActor_.find(actor); c != clientOfActor_.end()) {
    // The search must succeed, since erasing the end iterator is undefined; AddPlayer makes both
    // entries together.
    clients_.erase(std::find(clients_.begin(), clients_.end(), c->second));
    clientOfActor_.erase(c);
  }
  if (state_.masterActor == actor) {
    // The map is ordered by actor number: the first one left is the lowest.
    state_.masterActor = state_.players.empty() ? 0 : state_.players.begin()->first;
    departure.newMaster = state_.masterActor;
  }
  for (auto o = state_.objects.begin(); o != state_.objects.end();) {
    if (o->second.ownerActor == actor) {
      departure.removedObjects.push_back(o->first);
      o = state_.objects.erase(o);
    } else {
      ++o;
    }
  }
  return departure;
}

int LocalRoom::clientOf(int actor) const {
  auto it = clientOfActor_.find(actor);
  return it == clientOfActor_.end() ? 0 : it->second;
}

bool LocalRoom::controls(int actor, const NetObject& object) const {
  // Owner 0 marks a room object. Its control follows masterActor, so a change of master needs no
  // update of the objects.
  return object.ownerActor == 0 ? actor == state_.masterActor : object.ownerActor == actor;
}

}  // namespace cw

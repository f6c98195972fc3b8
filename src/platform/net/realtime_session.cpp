/*
 * Turns server messages into changes of one client's stored view and into listener calls. Apply
 * hands a message to the matching Applier overload, which updates the state first and then calls
 * notify, so a callback that queries the session sees the new state. A rejoin to the same room
 * goes through resume, which feeds the differences back through Apply as ordinary messages. Own
 * objects bypass this path and change the room without a callback.
 */
#include "platform/net/realtime_session.hpp"

#include <algorithm>

#include "platform/engine.hpp"

namespace cw {

// One overload per message type. Those about a room's contents drop the message when there is no
// room, and those that look up a player or object also drop it when the entry is unknown. The
// result is Apply's: true to go on with the next message.
struct RealtimeSession::Applier {
  RealtimeSession& s;

  bool operator()(const msg::Connected&) {
    s.state_ = ConnectionState::Connected;
    s.notify([](RealtimeListener& l) { l.OnConnected(); });
    return true;
  }
  bool operator()(const msg::Disconnected& m) {
    // Runs before state_ changes, so a listener that asks for state() inside OnLeftRoom does not
    // see Disconnected yet.
    s.leaveRoom();
    s.lobby_.reset();
    s.state_ = ConnectionState::Disconnected;
    s.notify([&](RealtimeListener& l) { l.OnDisconnected(m.cause, m.reason); });
    return true;
  }
  bool operator()(const msg::LobbyJoined& m) {
    s.lobby_ = m.lobby;
    s.notify([&](RealtimeListener& l) { l.OnJoinedLobby(m.lobby); });
    return true;
  }
  bool operator()(const msg::LobbyLeft&) {
    s.lobby_.reset();
    s.notify([](RealtimeListener& l) { l.OnLeftLobby(); });
    return true;
  }
  bool operator()(const msg::RoomList& m) {
    s.notify([&](RealtimeListener& l) { l.OnRoomListUpdate(m.entries); });
    return true;
  }
  bool operator()(const msg::RoomJoined& m) {
    // Only the same room under the same actor number is resumed, which leaves lastEvent_ as it was
    // so that repeated events can be recognised. Anything else is taken as a fresh join, where
    // event numbers start again from 1.
    if (m.rejoined && s.room_ && s.room_->name == m.room.name && s.localActor_ == m.localActor) {
      s.resume(m.room);
      return true;
    }
    // A client in a room is in no lobby; leaving the room brings it back to its lobby.
    s.lobby_.reset();
    s.room_ = m.room;
    s.localActor_ = m.localActor;
    s.lastEvent_ = 0;
    s.notify([](RealtimeListener& l) { l.OnJoinedRoom(); });
    return true;
  }
  bool operator()(const msg::RoomLeft&) {
    s.leaveRoom();
    return true;
  }
  bool operator()(const msg::RoomFailed& m) {
    s.notify([&](RealtimeListener& l) {
      switch (m.request) {
        case msg::RoomRequest::Create:
          l.OnCreateRoomFailed(m.refusal, m.message);
          break;
        case msg::RoomRequest::Join:
          l.OnJoinRoomFailed(m.refusal, m.message);
          break;
        case msg::RoomRequest::JoinRandom:
          l.OnJoinRandomFailed(m.refusal, m.message);
          break;
      }
    });
    return true;
  }
  bool operator()(const msg::PlayerEntered& m) {
    if (!s.room_) return true;
    s.room_->players[m.player.actorNumber] = m.player;
    s.notify([&](RealtimeListener& l) { l.OnPlayerEntered(m.player); });
    return true;
  }
  bool operator()(const msg::PlayerLeft& m) {
    if (!s.room_) return true;
    auto it = s.room_->players.find(m.actor);
    if (it == s.room_->players.end()) return true;
    // Copied before the erase, which destroys the entry the listeners still need to be told about.
    const NetPlayer gone = it->second;
    s.room_->players.erase(it);
    s.notify([&](RealtimeListener& l) { l.OnPlayerLeft(gone); });
    return true;
  }
  bool operator()(const msg::MasterSwitched& m) {
    if (!s.room_) return true;
    auto it = s.room_->players.find(m.actor);
    if (it == s.room_->players.end()) return true;
    s.room_->masterActor = m.actor;
    const NetPlayer master = it->second;
    s.notify([&](RealtimeListener& l) { l.OnMasterClientSwitched(master); });
    return true;
  }
  bool operator()(const msg::PlayerPropertiesChanged& m) {
    if (!s.room_) return true;
    auto it = s.room_->players.find(m.actor);
    if (it == s.room_->players.end()) return true;
    MergeProperties(it->second.properties, m.changed);
    const NetPlayer player = it->second;
    s.notify([&](RealtimeListener& l) { l.OnPlayerPropertiesChanged(player, m.changed); });
    return true;
  }
  bool operator()(const msg::RoomPropertiesChanged& m) {
    if (!s.room_) return true;
    MergeProperties(s.room_->properties, m.changed);
    s.notify([&](RealtimeListener& l) { l.OnRoomPropertiesChanged(m.changed); });
    return true;
  }
  bool operator()(const msg::RoomStateChanged& m) {
    if (!s.room_) return true;
    s.room_->isOpen = m.isOpen;
    s.room_->isListed = m.isListed;
    return true;
  }
  bool operator()(const msg::EventReceived& m) {
    if (!s.room_) return true;
    // With lastEvent_ at 7, a server that repeats 6, 7 and 8 gets only 8 through, and lastEvent_
    // becomes 8. Unreliable events carry 0 and skip the check.
    if (m.sequence != 0) {
      // Sent again after a rejoin, and already heard before the connection broke.
      if (m.sequence <= s.lastEvent_) return true;
      s.lastEvent_ = m.sequence;
    }
    s.notify([&](RealtimeListener& l) { l.OnEvent(m.event); });
    return true;
  }
  bool operator()(const msg::ObjectCreated& m) {
    if (!s.room_) return true;
    s.room_->objects[m.object.viewId] = m.object;
    s.notify([&](RealtimeListener& l) { l.OnObjectCreated(m.object); });
    return true;
  }
  bool operator()(const msg::ObjectDestroyed& m) {
    if (!s.room_) return true;
    auto it = s.room_->objects.find(m.viewId);
    if (it == s.room_->objects.end()) return true;
    const NetObject gone = it->second;
    s.room_->objects.erase(it);
    s.notify([&](RealtimeListener& l) { l.OnObjectDestroyed(gone); });
    return true;
  }
  bool operator()(const msg::StateReceived& m) {
    if (!s.room_) return true;
    auto it = s.room_->objects.find(m.viewId);
    // Samples are unreliable and can arrive for an object already removed. The values go to the
    // listeners only; the room does not store them.
    if (it == s.room_->objects.end()) return true;
    const NetObject object = it->second;
    s.notify([&](RealtimeListener& l) { l.OnStateReceived(object, m.values, m.serverTime); });
    return true;
  }
  bool operator()(const msg::SceneLoad& m) {
    if (!s.room_) return true;
    s.room_->scene = m.scene;
    // The objects go without an OnObjectDestroyed for each; listeners have to drop their copies on
    // OnSceneLoadRequested.
    s.room_->objects.clear();
    s.notify([&](RealtimeListener& l) { l.OnSceneLoadRequested(m.scene); });
    // The master always follows its own request.
    const bool follow = s.settings_.followMasterScene || s.room_->masterActor == s.localActor_;
    // False only when this client follows and LoadScene accepted the scene. When it does not
    // follow, LoadScene is not called and delivery goes on.
    return !(follow && s.engine_.scenes().LoadScene(m.scene));
  }
};

void RealtimeSession::BeginConnect(ConnectSettings settings) {
  settings_ = std::move(settings);
  state_ = ConnectionState::Connecting;
}

void RealtimeSession::AddOwnObject(const NetObject& object) {
  if (room_) room_->objects[object.viewId] = object;
}

// A later ObjectDestroyed for the same id finds no entry and stays silent, so the client does not
// hear of its own removal.
void RealtimeSession::RemoveOwnObject(int viewId) {
  if (room_) room_->objects.erase(viewId);
}

// std::visit needs an overload for every alternative, so a message type added to ServerMessage
// without one in Applier does not compile.
bool RealtimeSession::Apply(const ServerMessage& message) { return std::visit(Applier{*this}, message); }

void RealtimeSession::AddListener(RealtimeListener* listener) {
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
    listeners_.push_back(listener);
  }
}

void RealtimeSession::RemoveListener(RealtimeListener* listener) { std::erase(listeners_, listener); }

// Walks a copy because callbacks may change listeners_, which would invalidate the loop's
// iterators. A listener added during the round is not in the copy and waits for the next
// notification.
template <class F>
void RealtimeSession::notify(F&& f) {
  // A listener may unregister itself or others (a window closing) while it is called.
  const std::vector<RealtimeListener*> now = listeners_;
  for (RealtimeListener* l : now) {
    if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) f(*l);
  }
}

void RealtimeSession::resume(const NetRoom& now) {
  // Back after a dropped connection: the game hears what changed meanwhile, in the order the
  // room would have told it, as if the connection had never gone.
  NetRoom before = std::move(*room_);
  // Players, objects and master are set back to their old values because the Apply calls below
  // make the changes themselves: PlayerLeft, for one, is dropped silently if the player is already
  // missing from room_.
  room_ = now;
  room_->players = before.players;
  room_->objects = before.objects;
  room_->masterActor = before.masterActor;
  // Entries come before the master switch, which needs the new master among the players, and
  // departures come last. If players 1 (master) and 2 became 2 and 3 with 3 as master, listeners
  // hear 3 enter, 3 become master, then 1 leave.
  for (const auto& [actor, player] : now.players) {
    if (before.players.count(actor) == 0) Apply(msg::PlayerEntered{player});
  }
  if (now.masterActor != before.masterActor && now.players.count(now.masterActor) != 0) {
    Apply(msg::MasterSwitched{now.masterActor});
  }
  for (const auto& [actor, player] : before.players) {
    if (now.players.count(actor) == 0) Apply(msg::PlayerLeft{actor});
  }
  for (const auto& [actor, player] : now.players) {
    auto old = before.players.find(actor);
    // Players who just entered are skipped, as they arrived with their whole table.
    if (old == before.players.end() || old->second.properties == player.properties) continue;
    PropertyTable changed;
    // Collects new keys and changed values: from {a:1, b:2} to {a:1, b:3, c:4} it announces {b:3,
    // c:4}.
    for (const auto& [key, value] : player.properties) {
      auto was = old->second.properties.find(key);
      if (was == old->second.properties.end() || !(was->second == value)) changed.emplace(key, value);
    }
    if (!changed.empty()) Apply(msg::PlayerPropertiesChanged{actor, std::move(changed)});
  }
  // Loops over the saved room rather than room_, since each Apply erases from room_->objects.
  for (const auto& [id, object] : before.objects) {
    if (now.objects.count(id) == 0) Apply(msg::ObjectDestroyed{id});
  }
  for (const auto& [id, object] : now.objects) {
    if (before.objects.count(id) == 0) Apply(msg::ObjectCreated{object});
  }
}

void RealtimeSession::leaveRoom() {
  // Makes a second call silent: a Disconnected that follows RoomLeft does not send OnLeftRoom
  // again.
  if (!room_) return;
  room_.reset();
  localActor_ = 0;
  lastEvent_ = 0;
  notify([](RealtimeListener& l) { l.OnLeftRoom(); });
}

}  // namespace cw

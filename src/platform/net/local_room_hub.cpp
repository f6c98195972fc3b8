/*
 * Runs the rooms in memory: requests come in by client id, change the rooms, and leave messages in
 * each affected client's inbox until TakeMessages collects them. Most requests first pass
 * connected() or inRoom(), which log and drop what the client may not do; failed attempts to
 * create or join a room are answered with RoomFailed instead. A client enters a new place through
 * enter() and gives it up through depart(), which also tell the other players and the lobby.
 * Messages are queued by send(), where reliable room events get their number.
 */
#include "platform/net/local_room_hub.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <utility>

#include "platform/log.hpp"

namespace cw {
namespace {

std::function<double()> steadyClockFromNow() {
  // The start is captured by value, so each clock counts seconds from its own creation, and
  // changes to the system time do not move it.
  const auto start = std::chrono::steady_clock::now();
  return [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
}

void refused(const char* request, const char* why) {
  Log::Write(std::string("LocalRoomHub: ") + request + " ignored, " + why);
}

}  // namespace

LocalRoomHub::LocalRoomHub(Settings settings) : settings_(std::move(settings)) {
  if (!settings_.clock) settings_.clock = steadyClockFromNow();
}

double LocalRoomHub::serverTime() const { return settings_.clock(); }

std::vector<std::string> LocalRoomHub::roomNames() const {
  std::vector<std::string> names;
  for (const auto& room : rooms_) names.push_back(room->state().name);
  return names;
}

int LocalRoomHub::Attach() {
  const int id = nextClientId_++;
  // Indexing creates the client's entry; without it find() would not know the id.
  clients_[id];
  return id;
}

void LocalRoomHub::Detach(int clientId) {
  Client* client = find(clientId);
  if (!client) return;
  // This must come before the erase, because depart works on the entry itself.
  depart(*client);
  clients_.erase(clientId);
}

std::vector<ServerMessage> LocalRoomHub::TakeMessages(int clientId) {
  std::vector<ServerMessage> taken;
  TakeMessages(clientId, taken);
  return taken;
}

void LocalRoomHub::TakeMessages(int clientId, std::vector<ServerMessage>& into) {
  into.clear();
  Client* client = find(clientId);
  if (!client) return;
  // The swap leaves the caller's emptied vector as the new inbox, so a caller that passes the same
  // vector each time lets both buffers keep their capacity.
  into.swap(client->inbox);
  for (const ServerMessage& m : into) {
    // Numbers rise within an inbox, so the last one stands for all before it. Events numbered 5, 0
    // and 6 leave 6: the 0 belongs to an unnumbered event and must not reset the count.
    if (const auto* e = std::get_if<msg::EventReceived>(&m); e && e->sequence != 0) client->eventsTaken = e->sequence;
  }
}

LocalRoomHub::Client* LocalRoomHub::find(int clientId) {
  auto it = clients_.find(clientId);
  return it == clients_.end() ? nullptr : &it->second;
}

// On null the refusal is already logged and the client gets no message, so callers just return.
LocalRoomHub::Client* LocalRoomHub::connected(int clientId, const char* request) {
  Client* client = find(clientId);
  if (client && client->connected) return client;
  refused(request, "not connected");
  return nullptr;
}

LocalRoomHub::Client* LocalRoomHub::inRoom(int clientId, const char* request, bool masterOnly) {
  Client* client = connected(clientId, request);
  if (!client) return nullptr;
  if (!client->room) {
    refused(request, "not in a room");
    return nullptr;
  }
  // The role is compared at the time of the request, so a former master is refused as soon as the
  // role has moved.
  if (masterOnly && client->room->state().masterActor != client->actor) {
    refused(request, "only the master client may");
    return nullptr;
  }
  return client;
}

void LocalRoomHub::send(int clientId, ServerMessage message) {
  Client* client = find(clientId);
  if (!client) return;
  if (auto* event = std::get_if<msg::EventReceived>(&message); event && event->reliable && client->room) {
    // Numbering comes before the suspended test on purpose: an event for a suspended client still
    // takes its number and is kept, while other messages to it are discarded. The count belongs to
    // the receiver, so one event may be number 5 for one player and 2 for another, which is why
    // the message is taken by value.
    event->sequence = ++client->eventsSent;
    keepForRejoin(*client, *event);
  }
  if (client->suspended) return;
  client->inbox.push_back(std::move(message));
  if (settings_.onMessage) settings_.onMessage(clientId, client->inbox.back());
}

void LocalRoomHub::sendToRoom(const LocalRoom& room, const ServerMessage& message, int exceptClient) {
  // clients() returns a copy, so the loop stays valid even if the onMessage callback changes who
  // is in the room.
  for (int id : room.clients()) {
    if (id != exceptClient) send(id, message);
  }
}

void LocalRoomHub::announce(const LocalRoom& room, bool removed) {
  // A removal passes even for an unlisted room, since SetRoomListed has already cleared the flag
  // when it announces one.
  if (!room.state().isListed && !removed) return;
  const msg::RoomList update{{room.listEntry(removed)}};
  for (auto& [id, client] : clients_) {
    // A client in no lobby has an empty optional, which differs even from the lobby named "", so
    // it gets no list updates.
    if (client.lobby == room.state().lobby) send(id, update);
  }
}

std::vector<RoomListEntry> LocalRoomHub::listOf(const std::string& lobby) const {
  std::vector<RoomListEntry> entries;
  for (const auto& room : rooms_) {
    if (room->state().lobby == lobby && room->state().isListed) entries.push_back(room->listEntry());
  }
  return entries;
}

// At most one open room bears a given name: CreateRoom and SetRoomOpen both ask here first. Closed
// rooms may share the name.
LocalRoom* LocalRoomHub::openRoomNamed(const std::string& name) {
  for (auto& room : rooms_) {
    if (room->state().isOpen && room->state().name == name) return room.get();
  }
  return nullptr;
}

std::string LocalRoomHub::freeRoomName() {
  for (;;) {
    // The number moves on with each try, so a name taken by hand is passed over: if Room-3 exists,
    // the result is Room-4. Closed rooms count as well, so that they can open again without a
    // clash.
    std::string name = "Room-" + std::to_string(nextRoomNumber_++);
    const bool used = std::any_of(rooms_.begin(), rooms_.end(),
                                  [&](const auto& room) { return room->state().name == name; });
    if (!used) return name;
  }
}

void LocalRoomHub::refuseRoom(int clientId, msg::RoomRequest request, RoomRefusal refusal,
                              std::string message) {
  send(clientId, msg::RoomFailed{request, refusal, std::move(message)});
}

void LocalRoomHub::Connect(int clientId, const ConnectSettings& settings) {
  Client* client = find(clientId);
  // A second Connect is ignored without an answer, and the settings of the first stay in force.
  if (!client || client->connected) return;
  if (!refusal_.empty()) {
    send(clientId, msg::Disconnected{DisconnectCause::Refused, refusal_});
  } else if (!settings_.gameVersion.empty() && settings.gameVersion != settings_.gameVersion) {
    send(clientId, msg::Disconnected{DisconnectCause::Refused, "game version \"" + settings.gameVersion +
                                                                   "\" is not served, only \"" +
                                                                   settings_.gameVersion + "\""});
  } else {
    client->connected = true;
    client->settings = settings;
    send(clientId, msg::Connected{serverTime()});
  }
}

void LocalRoomHub::Disconnect(int clientId) { drop(clientId, DisconnectCause::ClientRequest, ""); }

void LocalRoomHub::DropConnection(int clientId, std::string reason) {
  drop(clientId, DisconnectCause::ConnectionLost, std::move(reason));
}

void LocalRoomHub::drop(int clientId, DisconnectCause cause, std::string reason) {
  Client* client = find(clientId);
  if (!client || !client->connected) return;
  depart(*client);
  client->lobby.reset();
  client->lobbyBeforeRoom.reset();
  client->connected = false;
  // send() does not ask for a connection, so this message still gets through. It also relies on
  // depart having cleared suspended, or it would be discarded.
  send(clientId, msg::Disconnected{cause, std::move(reason)});
}

void LocalRoomHub::SetNickname(int clientId, std::string nickname) {
  // The name is copied into the room on entry, so a player already in a room keeps the old one
  // there. A name set before Connect is replaced by the one in the connect settings.
  if (Client* client = find(clientId)) client->settings.nickname = std::move(nickname);
}

void LocalRoomHub::JoinLobby(int clientId, std::string lobby) {
  Client* client = connected(clientId, "JoinLobby");
  if (!client) return;
  if (client->room) return refused("JoinLobby", "in a room");
  // Joining while in another lobby simply switches, without a LobbyLeft. The full list below is
  // the base for the single-entry updates that announce() sends later.
  client->lobby = lobby;
  send(clientId, msg::LobbyJoined{lobby});
  send(clientId, msg::RoomList{listOf(lobby)});
}

void LocalRoomHub::LeaveLobby(int clientId) {
  Client* client = connected(clientId, "LeaveLobby");
  if (!client || !client->lobby) return;
  client->lobby.reset();
  send(clientId, msg::LobbyLeft{});
}

void LocalRoomHub::CreateRoom(int clientId, std::string name, const RoomOptions& options) {
  using msg::RoomRequest;
  Client* client = find(clientId);
  if (!client || !client->connected) {
    // The client may be null here; send() ignores an unknown id.
    return refuseRoom(clientId, RoomRequest::Create, RoomRefusal::NotReady, "not connected");
  }
  if (client->room)
    return refuseRoom(clientId, RoomRequest::Create, RoomRefusal::AlreadyInRoom, "already in a room");
  if (name.empty()) {
    name = freeRoomName();
  } else if (openRoomNamed(name)) {
    return refuseRoom(clientId, RoomRequest::Create, RoomRefusal::NameTaken,
                      "a room named \"" + name + "\" exists");
  }
  // Rooms are held by pointer, so the room addresses stored in the clients stay valid while this
  // vector grows or shrinks. A creator outside any lobby puts the room in the lobby named "".
  rooms_.push_back(std::make_unique<LocalRoom>(std::move(name), client->lobby.value_or(""), options));
  enter(clientId, *client, *rooms_.back());
}

void LocalRoomHub::JoinRoom(int clientId, const std::string& name, const std::string& password) {
  using msg::RoomRequest;
  Client* client = find(clientId);
  if (!client || !client->connected) {
    return refuseRoom(clientId, RoomRequest::Join, RoomRefusal::NotReady, "not connected");
  }
  if (client->room)
    return refuseRoom(clientId, RoomRequest::Join, RoomRefusal::AlreadyInRoom, "already in a room");
  LocalRoom* room = openRoomNamed(name);
  // A wrong password gets the same answer as a missing room. It is tested before the room's size,
  // so a full room gives that answer too.
  if (room && room->password() != password) {
    return refuseRoom(clientId, RoomRequest::Join, RoomRefusal::NotFound, "no room \"" + name + "\"");
  }
  if (!room) {
    // openRoomNamed sees open rooms only; this second search tells a closed room from one that
    // does not exist.
    const bool closed =
        std::any_of(rooms_.begin(), rooms_.end(), [&](const auto& r) { return r->state().name == name; });
    return closed
               ? refuseRoom(clientId, RoomRequest::Join, RoomRefusal::Closed,
                            "room \"" + name + "\" is closed")
               : refuseRoom(clientId, RoomRequest::Join, RoomRefusal::NotFound, "no room \"" + name + "\"");
  }
  if (room->full())
    return refuseRoom(clientId, RoomRequest::Join, RoomRefusal::Full, "room \"" + name + "\" is full");
  enter(clientId, *client, *room);
}

void LocalRoomHub::JoinRandomRoom(int clientId, const PropertyTable& expected) {
  using msg::RoomRequest;
  Client* client = find(clientId);
  if (!client || !client->connected) {
    return refuseRoom(clientId, RoomRequest::JoinRandom, RoomRefusal::NotReady, "not connected");
  }
  if (client->room) {
    return refuseRoom(clientId, RoomRequest::JoinRandom, RoomRefusal::AlreadyInRoom, "already in a room");
  }
  const std::string lobby = client->lobby.value_or("");
  for (auto& room : rooms_) {
    const NetRoom& s = room->state();
    // Rooms are tried in the order they were created and the first fit is taken. The request
    // carries no password, so rooms that have one are passed over.
    if (s.lobby == lobby && s.isOpen && s.isListed && room->password().empty() && !room->full() &&
        MatchesProperties(s.properties, expected)) {
      return enter(clientId, *client, *room);
    }
  }
  refuseRoom(clientId, RoomRequest::JoinRandom, RoomRefusal::NoMatch, "no open room to join");
}

void LocalRoomHub::enter(int clientId, Client& client, LocalRoom& room) {
  // Leaving the lobby stops its list updates during the stay; LeaveRoom restores it from here.
  client.lobbyBeforeRoom = std::exchange(client.lobby, std::nullopt);
  client.room = &room;
  resetEvents(client);
  // The player is added before the snapshot is taken, so the newcomer finds itself in it, and the
  // first one also finds itself as master.
  client.actor = room.AddPlayer(clientId, client.settings.nickname);
  // Unguessable, and never repeated in this process: it stands for the player's place.
  std::random_device random;
  char token[48];
  // Three numbers of 8 digits and a counter of 8 to 16 make at most 40 characters, which fit the
  // 48 with the terminator.
  std::snprintf(token, sizeof token, "%08x%08x%08x%08llx", random(), random(), random(),
                static_cast<unsigned long long>(++tokenCounter_));
  client.rejoinToken = token;
  NetRoom snapshot = room.state();
  // The objects follow one by one as ObjectCreated; left in the snapshot, they would reach the
  // newcomer twice.
  snapshot.objects.clear();
  send(clientId, msg::RoomJoined{std::move(snapshot), client.actor, client.rejoinToken, false});
  sendToRoom(room, msg::PlayerEntered{room.state().players.at(client.actor)}, clientId);
  // A late joiner first loads the room's scene, then receives the objects that live in it.
  if (!room.state().scene.empty()) send(clientId, msg::SceneLoad{room.state().scene});
  for (const auto& [viewId, object] : room.state().objects) send(clientId, msg::ObjectCreated{object});
  announce(room);
}

void LocalRoomHub::LeaveRoom(int clientId) {
  Client* client = inRoom(clientId, "LeaveRoom");
  if (!client) return;
  depart(*client);
  send(clientId, msg::RoomLeft{});
  // depart leaves lobbyBeforeRoom alone, so it can still be read here. The whole list is sent
  // again because the client heard no updates while in the room.
  if (client->lobbyBeforeRoom) {
    const std::string lobby = *std::exchange(client->lobbyBeforeRoom, std::nullopt);
    client->lobby = lobby;
    send(clientId, msg::LobbyJoined{lobby});
    send(clientId, msg::RoomList{listOf(lobby)});
  }
}

// Works for a client without a room too: it clears the rejoin state and returns, so Detach and
// drop can call it unconditionally.
void LocalRoomHub::depart(Client& client) {
  client.suspended = false;
  client.rejoinToken.clear();
  resetEvents(client);
  LocalRoom* room = std::exchange(client.room, nullptr);
  if (!room) return;
  // The player is taken out before anything is sent, so the messages reach only those who stay. If
  // master 1 leaves players 2 and 3, they hear MasterSwitched 2, then PlayerLeft 1, then one
  // ObjectDestroyed for each object that 1 owned. When nobody is left, newMaster is 0 and no
  // switch is sent.
  const LocalRoom::Departure departure = room->RemovePlayer(std::exchange(client.actor, 0));
  // The remaining players know their new master before they hear who left.
  if (departure.newMaster != 0) sendToRoom(*room, msg::MasterSwitched{departure.newMaster});
  sendToRoom(*room, msg::PlayerLeft{departure.player.actorNumber});
  for (int viewId : departure.removedObjects) sendToRoom(*room, msg::ObjectDestroyed{viewId});
  if (room->empty()) {
    // The removal is announced while the room still exists, since the list entry is read from it.
    // The listed flag is tested here because announce() does not test it for removals.
    if (room->state().isListed) announce(*room, true);
    std::erase_if(rooms_, [room](const auto& r) { return r.get() == room; });
  } else {
    announce(*room);
  }
}

void LocalRoomHub::SetPlayerProperties(int clientId, const PropertyTable& changed) {
  Client* client = inRoom(clientId, "SetLocalPlayerProperties");
  if (!client) return;
  MergeProperties(client->room->state().players.at(client->actor).properties, changed);
  // The sender is included, and only the changed keys travel, not the merged table.
  sendToRoom(*client->room, msg::PlayerPropertiesChanged{client->actor, changed});
}

void LocalRoomHub::SetRoomProperties(int clientId, const PropertyTable& changed) {
  Client* client = inRoom(clientId, "SetRoomProperties", true);
  if (!client) return;
  MergeProperties(client->room->state().properties, changed);
  sendToRoom(*client->room, msg::RoomPropertiesChanged{changed});
}

void LocalRoomHub::SetRoomOpen(int clientId, bool open) {
  Client* client = inRoom(clientId, "SetRoomOpen", true);
  if (!client) return;
  NetRoom& room = client->room->state();
  // While this room was closed, its name was free for a new one. The test that it is closed
  // matters: a room already open would find itself here and be refused.
  if (open && !room.isOpen && openRoomNamed(room.name)) {
    return refused("SetRoomOpen", "another open room has the same name");
  }
  room.isOpen = open;
  sendToRoom(*client->room, msg::RoomStateChanged{room.isOpen, room.isListed});
  announce(*client->room);
}

void LocalRoomHub::SetRoomListed(int clientId, bool listed) {
  Client* client = inRoom(clientId, "SetRoomListed", true);
  if (!client) return;
  NetRoom& room = client->room->state();
  const bool wasListed = room.isListed;
  room.isListed = listed;
  sendToRoom(*client->room, msg::RoomStateChanged{room.isOpen, room.isListed});
  // Setting the same value again sends no list update. Hiding the room goes out as a removal, so
  // lobby clients drop the entry although the room lives on.
  if (wasListed != listed) announce(*client->room, !listed);
}

void LocalRoomHub::KickPlayer(int clientId, int actorNumber) {
  Client* client = inRoom(clientId, "KickPlayer", true);
  if (!client) return;
  const int target = client->room->clientOf(actorNumber);
  // clientOf gives 0 for an unknown actor number, and the master cannot kick itself.
  if (target == 0 || target == clientId)
    return refused("KickPlayer", "no other player with that actor number");
  // Consent comes from the target's own connect settings, not from the master's.
  if (!clients_.at(target).settings.allowMasterKick)
    return refused("KickPlayer", "the player does not allow it");
  // The target loses its whole connection to the hub, not just its place in the room.
  drop(target, DisconnectCause::Kicked, "kicked by the master client");
}

void LocalRoomHub::LoadScene(int clientId, const std::string& scene) {
  Client* client = inRoom(clientId, "LoadScene", true);
  if (!client) return;
  client->room->state().scene = scene;
  // No ObjectDestroyed is sent for these; SceneLoad is the only notice. The actors' last view ids
  // are kept, so ids from the old scene are not used again.
  client->room->state().objects.clear();
  sendToRoom(*client->room, msg::SceneLoad{scene});
}

void LocalRoomHub::RaiseEvent(int clientId, std::uint8_t code, const NetValue& value,
                              const EventOptions& options) {
  Client* client = inRoom(clientId, "RaiseEvent");
  if (!client) return;
  // Counted before delivery, so the number covers every reliable event taken from this client in
  // the room, whoever it is meant for.
  if (options.reliable) ++client->eventsReceived;
  if (!options.reliable && dropUnreliable_) return;
  // All receivers get the same time stamp. The sequence stays unset here because send() numbers
  // each copy.
  const msg::EventReceived received{NetEvent{code, value, client->actor, serverTime()}, options.reliable};
  const LocalRoom& room = *client->room;
  switch (options.target) {
    case EventTarget::Others:
      sendToRoom(room, received, clientId);
      break;
    case EventTarget::All:
      sendToRoom(room, received);
      break;
    case EventTarget::MasterClient:
      // A master who raises such an event receives it itself.
      send(room.clientOf(room.state().masterActor), received);
      break;
  }
}

std::optional<NetObject> LocalRoomHub::CreateObject(int clientId, std::string templateName,
                                                    glm::vec3 position, glm::quat rotation, bool roomObject,
                                                    int viewId) {
  // roomObject doubles as the master-only flag: any player may create its own objects, but only
  // the master may create room objects.
  Client* client = inRoom(clientId, "CreateObject", roomObject);
  if (!client) return std::nullopt;
  LocalRoom& room = *client->room;
  // An id of 0 asks for the next free one; any other is the client's own choice and must be
  // claimed. A failed claim becomes 0, so both failures share the refusal below.
  if (viewId == 0) {
    viewId = room.AllocateViewId(client->actor);
  } else if (!room.ClaimViewId(client->actor, viewId)) {
    viewId = 0;
  }
  if (viewId == 0) {
    refused("CreateObject", "no free view id for this player");
    return std::nullopt;
  }
  // A room object has owner 0 but still takes its id from the creator's range, and it stays when
  // the creator leaves.
  NetObject object{viewId, std::move(templateName), roomObject ? 0 : client->actor, position, rotation};
  room.state().objects[object.viewId] = object;
  // The creator is left out because it gets the object as the return value.
  sendToRoom(room, msg::ObjectCreated{object}, clientId);
  return object;
}

bool LocalRoomHub::DestroyObject(int clientId, int viewId) {
  Client* client = inRoom(clientId, "DestroyObject");
  if (!client) return false;
  auto& objects = client->room->state().objects;
  auto it = objects.find(viewId);
  if (it == objects.end() || !client->room->controls(client->actor, it->second)) {
    refused("DestroyObject", "not an object this client controls");
    return false;
  }
  objects.erase(it);
  // The caller learns of the removal from the return value, so only the others are told.
  sendToRoom(*client->room, msg::ObjectDestroyed{viewId}, clientId);
  return true;
}

// Makes the same checks as SendState but sends and logs nothing: the result is the room whose
// players may be given a sample of this object, or null. The pointer holds only as long as the
// room does, and the room goes with its last player.
const LocalRoom* LocalRoomHub::StateRoom(int clientId, int viewId) {
  Client* client = find(clientId);
  if (!client || !client->connected || !client->room) return nullptr;
  const auto& objects = client->room->state().objects;
  auto it = objects.find(viewId);
  if (it == objects.end() || !client->room->controls(client->actor, it->second)) return nullptr;
  return client->room;
}

void LocalRoomHub::SendState(int clientId, int viewId, const std::vector<NetValue>& values) {
  Client* client = inRoom(clientId, "SendState");
  if (!client || dropUnreliable_) return;
  const auto& objects = client->room->state().objects;
  auto it = objects.find(viewId);
  // A sample racing the object's removal or a master switch is dropped, as on the wire.
  if (it == objects.end() || !client->room->controls(client->actor, it->second)) return;
  // Samples are passed on but not stored, so a player who joins later gets the object with the
  // position and rotation it was created with.
  sendToRoom(*client->room, msg::StateReceived{viewId, values, serverTime()}, clientId);
}

}  // namespace cw

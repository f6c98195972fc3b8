/*
 * Forwards a client's requests straight to the shared hub under the id it got on attaching, and
 * brings the hub's answers back through a pump run by the engine. The pump empties the hub's inbox
 * into a local queue and applies it to the session in order. Creating and destroying objects are
 * the exceptions: the hub's direct return value updates the session at once.
 */
#include "platform/net/local_room_service.hpp"

#include <memory>
#include <utility>

#include "platform/engine.hpp"
#include "platform/net/network_objects.hpp"

namespace cw {

LocalRoomService::LocalRoomService(Engine& engine, LocalRoomHub& hub)
    : RealtimeService(engine),
      engine_(engine),
      hub_(hub),
      clientId_(hub.Attach()),
      pumpId_(engine.AddServicePump([this](Engine&) { deliver(); })) {}

LocalRoomService::~LocalRoomService() {
  // The pump captures `this` and uses the client id, so it goes before the id is given up.
  engine_.RemoveServicePump(pumpId_);
  hub_.Detach(clientId_);
}

void LocalRoomService::deliver() {
  std::vector<ServerMessage> arrived = hub_.TakeMessages(clientId_);
  // New arrivals go behind what an earlier phase held back, which keeps the hub's order.
  held_.insert(held_.end(), std::make_move_iterator(arrived.begin()), std::make_move_iterator(arrived.end()));
  while (!held_.empty()) {
    ServerMessage message = std::move(held_.front());
    held_.pop_front();
    // The message that stops the loop is already applied and popped. With three waiting and a stop
    // at the second, only the third stays for the next phase.
    if (!session().Apply(message)) break;
  }
}

void LocalRoomService::Connect(ConnectSettings settings) {
  // A call while connecting or connected is ignored.
  if (state() != ConnectionState::Disconnected) return;
  session().BeginConnect(settings);
  hub_.Connect(clientId_, settings);
}

void LocalRoomService::Disconnect() { hub_.Disconnect(clientId_); }

void LocalRoomService::SetNickname(std::string nickname) {
  // The session gets its copy first, because the next line moves the string away.
  session().SetNickname(nickname);
  hub_.SetNickname(clientId_, std::move(nickname));
}

void LocalRoomService::JoinLobby(std::string lobby) { hub_.JoinLobby(clientId_, std::move(lobby)); }
void LocalRoomService::LeaveLobby() { hub_.LeaveLobby(clientId_); }
void LocalRoomService::CreateRoom(std::string name, RoomOptions options) {
  hub_.CreateRoom(clientId_, std::move(name), options);
}
void LocalRoomService::JoinRoom(std::string name, std::string password) {
  hub_.JoinRoom(clientId_, name, password);
}
void LocalRoomService::JoinRandomRoom(PropertyTable expected) { hub_.JoinRandomRoom(clientId_, expected); }
void LocalRoomService::LeaveRoom() { hub_.LeaveRoom(clientId_); }
void LocalRoomService::SetLocalPlayerProperties(PropertyTable changed) {
  hub_.SetPlayerProperties(clientId_, changed);
}
void LocalRoomService::SetRoomProperties(PropertyTable changed) {
  hub_.SetRoomProperties(clientId_, changed);
}
void LocalRoomService::SetRoomOpen(bool open) { hub_.SetRoomOpen(clientId_, open); }
void LocalRoomService::SetRoomListed(bool listed) { hub_.SetRoomListed(clientId_, listed); }
void LocalRoomService::KickPlayer(int actorNumber) { hub_.KickPlayer(clientId_, actorNumber); }
void LocalRoomService::LoadScene(std::string scene) { hub_.LoadScene(clientId_, scene); }
void LocalRoomService::RaiseEvent(std::uint8_t code, NetValue value, EventOptions options) {
  hub_.RaiseEvent(clientId_, code, value, options);
}

std::optional<NetObject> LocalRoomService::CreateObject(std::string templateName, glm::vec3 position,
                                                        glm::quat rotation, bool roomObject) {
  std::optional<NetObject> object =
      hub_.CreateObject(clientId_, std::move(templateName), position, rotation, roomObject);
  // Nothing is added when the hub refuses, and the caller gets the same empty result.
  if (object) session().AddOwnObject(*object);
  return object;
}

void LocalRoomService::DestroyObject(int viewId) {
  // The session keeps the object when the hub says this client does not control it.
  if (hub_.DestroyObject(clientId_, viewId)) session().RemoveOwnObject(viewId);
}

void LocalRoomService::SendState(int viewId, std::vector<NetValue> values) {
  hub_.SendState(clientId_, viewId, values);
}

LocalRoomClient InstallLocalRoomService(Engine& engine, LocalRoomHub& hub) {
  auto service = std::make_unique<LocalRoomService>(engine, hub);
  // Taken before the move empties `service`; the object itself stays where it is, now owned by the
  // engine.
  LocalRoomService& raw = *service;
  engine.SetService<RealtimeService>(std::move(service));
  NetworkObjects* objects = engine.SetService<NetworkObjects>(std::make_unique<NetworkObjects>(engine, raw));
  return LocalRoomClient{raw, *objects};
}

}  // namespace cw

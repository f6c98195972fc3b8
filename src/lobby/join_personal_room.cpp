/*
 * Joins a private room from two typed texts: the connection is checked first, then both fields,
 * and only then does the service get the combined name, with each failure shown in the error
 * window.
 */
#include "lobby/join_personal_room.hpp"

#include "game/error_data.hpp"
#include "lobby/lobby_messages.hpp"
#include "lobby/private_room.hpp"
#include "platform/engine.hpp"
#include "platform/net/realtime_service.hpp"
#include "platform/ui/input_field.hpp"

namespace cw {

void JoinPersonalRoom::OnEnable() {
  if (auto* service = engine().service<RealtimeService>()) service->AddListener(this);
}

void JoinPersonalRoom::OnDisable() {
  if (auto* service = engine().service<RealtimeService>()) service->RemoveListener(this);
}

void JoinPersonalRoom::JoinPrivateRoom() {
  auto* service = engine().service<RealtimeService>();
  if (!service || !service->isConnectedAndReady()) {
    DisconnectError();
    return;
  }
  if (!checkVoidField()) return;
  // Both fields can be dereferenced here because checkVoidField counts a missing one as empty text
  // and stops the join.
  service->JoinRoom(PrivateRoomName(RoomName->text(), RoomPassword->text()));
}

bool JoinPersonalRoom::checkVoidField() {
  const std::string missing =
      MissingRoomFields(RoomName ? RoomName->text() : "", RoomPassword ? RoomPassword->text() : "");
  if (missing.empty()) return true;
  ShowError(engine(), LobbyMessages::JoinMissing + missing + LobbyMessages::JoinMissingEnd);
  return false;
}

void JoinPersonalRoom::DisconnectError() { ShowError(engine(), LobbyMessages::Disconnected); }

// Name and password reach the service as one room name, so its answer cannot tell which of the two
// was mistyped.
void JoinPersonalRoom::OnJoinRoomFailed(RoomRefusal, const std::string&) {
  ShowError(engine(), LobbyMessages::JoinByNameFailed);
}

}  // namespace cw

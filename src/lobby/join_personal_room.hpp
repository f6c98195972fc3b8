#pragma once
// The private room join window: the room's name and password, joined as the exact pair. While
// it is shown, any failed join by name tells the player to check both texts.
#include "platform/component.hpp"
#include "platform/net/realtime_listener.hpp"

namespace cw {

class InputField;

class JoinPersonalRoom : public Component, public RealtimeListener {
 public:
  InputField* RoomName = nullptr;
  InputField* RoomPassword = nullptr;

  void JoinPrivateRoom();
  bool checkVoidField();
  void DisconnectError();

  void OnJoinRoomFailed(RoomRefusal refusal, const std::string& message) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace cw

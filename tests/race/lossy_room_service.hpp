#pragma once
// A client of the local hub behind a bad link: what it sends leaves `delay` seconds late, what
// the hub tells it arrives `delay` seconds late, and a share `loss` of the state samples never
// arrives (reliable messages are late, never lost, as a reliable channel resends them).
#include <deque>
#include <functional>
#include <random>

#include "platform/net/local_room_hub.hpp"
#include "platform/net/realtime_service.hpp"

namespace cw::test {

class LossyRoomService : public RealtimeService {
 public:
  LossyRoomService(Engine& engine, LocalRoomHub& hub, double delay, double loss, unsigned seed);
  ~LossyRoomService() override;

  int clientId() const { return clientId_; }

  void Connect(ConnectSettings settings) override;
  void Disconnect() override { later([this] { hub_.Disconnect(clientId_); }); }
  void SetNickname(std::string nickname) override;
  void JoinLobby(std::string lobby) override {
    later([this, lobby] { hub_.JoinLobby(clientId_, lobby); });
  }
  void LeaveLobby() override { later([this] { hub_.LeaveLobby(clientId_); }); }
  void CreateRoom(std::string name, RoomOptions options) override {
    later([this, name, options] { hub_.CreateRoom(clientId_, name, options); });
  }
  void JoinRoom(std::string name, std::string password) override {
    later([this, name, password] { hub_.JoinRoom(clientId_, name, password); });
  }
  void JoinRandomRoom(PropertyTable expected) override {
    later([this, expected] { hub_.JoinRandomRoom(clientId_, expected); });
  }
  void LeaveRoom() override { later([this] { hub_.LeaveRoom(clientId_); }); }
  void SetLocalPlayerProperties(PropertyTable changed) override {
    later([this, changed] { hub_.SetPlayerProperties(clientId_, changed); });
  }
  void SetRoomProperties(PropertyTable changed) override {
    later([this, changed] { hub_.SetRoomProperties(clientId_, changed); });
  }
  void SetRoomOpen(bool open) override { later([this, open] { hub_.SetRoomOpen(clientId_, open); }); }
  void SetRoomListed(bool listed) override { later([this, listed] { hub_.SetRoomListed(clientId_, listed); }); }
  void KickPlayer(int actor) override { later([this, actor] { hub_.KickPlayer(clientId_, actor); }); }
  void LoadScene(std::string scene) override { later([this, scene] { hub_.LoadScene(clientId_, scene); }); }
  void RaiseEvent(std::uint8_t code, NetValue value, EventOptions options) override {
    later([this, code, value, options] { hub_.RaiseEvent(clientId_, code, value, options); });
  }
  // The object is this client's at once, as with every backend; the others hear of it at once too.
  std::optional<NetObject> CreateObject(std::string templateName, glm::vec3 position, glm::quat rotation,
                                        bool roomObject) override;
  void DestroyObject(int viewId) override;
  void SendState(int viewId, std::vector<NetValue> values) override;
  double serverTime() const override { return hub_.serverTime(); }

 private:
  void later(std::function<void()> request);
  void pump();
  double now() const;

  Engine& engine_;
  LocalRoomHub& hub_;
  double delay_;
  double loss_;
  std::mt19937 random_;
  int clientId_;
  int pumpId_;
  std::deque<std::pair<double, std::function<void()>>> outbox_;
  std::deque<std::pair<double, ServerMessage>> inbox_;
};

}  // namespace cw::test

#pragma once
// The headless realtime service: one client of a LocalRoomHub, installed into one Engine.
// What the hub tells it waits in the hub until this engine's delivery phase.
#include <string>
#include <vector>

#include "platform/net/local_room_hub.hpp"
#include "platform/net/realtime_service.hpp"

namespace cw {

class Engine;
class NetworkObjects;

class LocalRoomService : public RealtimeService {
 public:
  // The hub must outlive the service.
  LocalRoomService(Engine& engine, LocalRoomHub& hub);
  ~LocalRoomService() override;

  // The hub's name for this client, for its test controls (DropConnection).
  int clientId() const { return clientId_; }

  void Connect(ConnectSettings settings) override;
  void Disconnect() override;
  void SetNickname(std::string nickname) override;
  void JoinLobby(std::string lobby) override;
  void LeaveLobby() override;
  void CreateRoom(std::string name, RoomOptions options) override;
  using RealtimeService::JoinRoom;
  void JoinRoom(std::string name, std::string password) override;
  void JoinRandomRoom(PropertyTable expected) override;
  void LeaveRoom() override;
  void SetLocalPlayerProperties(PropertyTable changed) override;
  void SetRoomProperties(PropertyTable changed) override;
  void SetRoomOpen(bool open) override;
  void SetRoomListed(bool listed) override;
  void KickPlayer(int actorNumber) override;
  void LoadScene(std::string scene) override;
  void RaiseEvent(std::uint8_t code, NetValue value, EventOptions options) override;
  std::optional<NetObject> CreateObject(std::string templateName, glm::vec3 position, glm::quat rotation,
                                        bool roomObject) override;
  void DestroyObject(int viewId) override;
  void SendState(int viewId, std::vector<NetValue> values) override;
  double serverTime() const override { return hub_.serverTime(); }

 private:
  void deliver();

  Engine& engine_;
  LocalRoomHub& hub_;
  int clientId_;
  int pumpId_;
  // Messages held back by a scene load, for the next delivery phase.
  std::deque<ServerMessage> held_;
};

// What InstallLocalRoomService put into the engine.
struct LocalRoomClient {
  LocalRoomService& service;
  NetworkObjects& objects;
};

// Installs a client of the hub as the engine's RealtimeService, with NetworkObjects over it.
LocalRoomClient InstallLocalRoomService(Engine& engine, LocalRoomHub& hub);

}  // namespace cw

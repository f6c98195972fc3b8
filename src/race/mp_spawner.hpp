#pragma once
// Creates the local player's character in the race as a networked object (the service makes
// its copy on every other client), and follows players leaving the room.
#include <string>

#include "platform/component.hpp"
#include "platform/net/realtime_listener.hpp"
#include "world/world_match.hpp"

namespace cw {

class RealtimeService;

class MP_Spawner : public Component, public RealtimeListener, public WorldMatch {
 public:
  // The character template's name, given to the service's networked creation.
  std::string playerTemplate;

  static MP_Spawner* Instance(const Engine& engine);

  void SpawnPlayres() override;
  void LeaveRoom();
  void LeftLobby();

  void LocalPlayerDied() override;
  void LocalPlayerRestarted() override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  RealtimeService* service() const;
  void OnLeftRoom() override;
  void OnPlayerLeft(const NetPlayer& player) override;
};

}  // namespace cw

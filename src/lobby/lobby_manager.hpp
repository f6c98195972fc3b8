#pragma once
// The main menu's way to the realtime service before a match: it connects under the nickname,
// joins the race lobby or the doll-mode lobby, keeps the lobby's room list, creates and joins
// rooms carrying the level choice, publishes the local player's skin, opens the waiting window
// of the joined room and, on the master client, takes the whole room into the match scene.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/nickname_service.hpp"
#include "platform/component.hpp"
#include "platform/net/realtime_listener.hpp"
#include "platform/routine.hpp"

namespace cw {

class GameManager;
class RealtimeService;

class LobbyManager : public Component, public RealtimeListener, public NicknameService {
 public:
  GameObject* ExpectionWindow = nullptr;
  GameObject* onlineWindow = nullptr;
  // Carries RoomWindow.
  GameObject* roomPanel = nullptr;
  // Carries the doll mode's StillfieldWaitingWindow.
  GameObject* roomStillfield = nullptr;
  GameObject* coinsPanel = nullptr;
  std::string customLobby;
  std::string stillfieldLobby;
  std::map<std::string, RoomListEntry> cachedRoomList;
  PropertyTable roomCustomProperties;
  PropertyTable roomCustomPropertiesFilter;
  PropertyTable playerCustomProperties;
  GameObject* loadScreen = nullptr;
  bool joinStillfieldLobby = false;
  // Seconds the per-frame check waits after the server refused a connection, so a refusing
  // server is not asked again every frame.
  float retryAfterRefusal = 5.0f;

  LobbyManager();

  void Connect(const std::string& _nick) override;
  void ChangeNickname(const std::string& _nick) override;
  void JointLobby();
  void LeftLobby();
  void JoinStillfield();
  void ExitStillfield();
  void CreateRoom(std::uint8_t countPlayer, bool notAirDie, int lvlID, const std::string& levelName);
  void CreatePersonalRoom(std::uint8_t countPlayer, bool notAirDie, int lvlID, const std::string& levelName,
                          const std::string& roomName, const std::string& roomPass);
  void JoinRandomRoom();
  void JoinRoom(const std::string& _roomName);
  void LeaveRoom();
  void PlayGameMultiplayer();
  void PlayStillfield();
  void SandLoadScreen(bool active);
  void UpdateCachedRoomList(const std::vector<RoomListEntry>& roomList);
  Routine JoinStillfieldRoom();

  // Service notifications.
  void OnConnected() override;
  void OnDisconnected(DisconnectCause cause, const std::string& reason) override;
  void OnJoinedLobby(const std::string& lobby) override;
  void OnLeftLobby() override;
  void OnRoomListUpdate(const std::vector<RoomListEntry>& entries) override;
  void OnJoinedRoom() override;
  void OnLeftRoom() override;
  void OnCreateRoomFailed(RoomRefusal refusal, const std::string& message) override;
  void OnJoinRandomFailed(RoomRefusal refusal, const std::string& message) override;
  void OnPlayerPropertiesChanged(const NetPlayer& player, const PropertyTable& changed) override;
  void OnEvent(const NetEvent& event) override;

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  RealtimeService* net() const;
  GameManager* gm() const;
  void createRaceRoom(std::uint8_t countPlayer, bool notAirDie, int lvlID, const std::string& levelName,
                      const std::string& shownName, const std::string& serviceName, bool listed);
  void startMatch(const char* scene);
  void clearLevelChoice();

  // The last nickname given, for reconnecting before the player saved one.
  std::string nick_;
  // The lobby the open online window stands for, joined again after a reconnect.
  std::string lobbyWanted_;
  // The shown name of the room being created, for the message when its name is taken.
  std::optional<std::string> creatingRoom_;
  // No connect attempt before this unscaled time.
  float retryAt_ = 0.0f;
};

}  // namespace cw

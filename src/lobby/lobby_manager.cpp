/*
 * Runs the menu's online side as requests that the service answers later through callbacks. Update
 * keeps the connection up, lobbyWanted_ tells OnConnected which lobby to join again, and
 * OnRoomListUpdate fills cachedRoomList. Race rooms carry the level choice in their properties;
 * OnJoinedRoom copies it into the game manager on the other clients, fills the waiting window and
 * publishes the local player's skin. Doll rooms take a second path, where JoinStillfield starts a
 * coroutine that waits for the lobby before it creates or joins a room. The Stillfield room
 * property picks the path on joining, the game manager's stillfield flag on leaving.
 */
#include "lobby/lobby_manager.hpp"

#include <utility>

#include "game/error_data.hpp"
#include "game/game_manager.hpp"
#include "game/room_waiting_window.hpp"
#include "game/scene_names.hpp"
#include "lobby/lobby_messages.hpp"
#include "lobby/lobby_window.hpp"
#include "lobby/private_room.hpp"
#include "lobby/room_props.hpp"
#include "lobby/room_window.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/net/realtime_service.hpp"

namespace cw {

namespace {

// Gives nullptr for a missing window as well as for a missing component, so callers need a single
// test.
template <class T>
T* windowOf(GameObject* window) {
  return window ? window->GetComponent<T>() : nullptr;
}

}  // namespace

// OnJoinedLobby compares with LobbyNames::Stillfield itself, so stillfieldLobby has to keep that
// value for JoinStillfieldRoom to get past its wait.
LobbyManager::LobbyManager() : customLobby(LobbyNames::Race), stillfieldLobby(LobbyNames::Stillfield) {}

RealtimeService* LobbyManager::net() const { return engine().service<RealtimeService>(); }

GameManager* LobbyManager::gm() const { return GameManager::Instance(engine()); }

void LobbyManager::OnEnable() {
  if (RealtimeService* service = net()) service->AddListener(this);
}

// Pairs with OnEnable, so the service does not go on calling a disabled component.
void LobbyManager::OnDisable() {
  if (RealtimeService* service = net()) service->RemoveListener(this);
}

void LobbyManager::Start() {
  // A room still held when the menu opens again belongs to a match that is over.
  RealtimeService* service = net();
  if (service && service->inRoom()) {
    service->LeaveRoom();
    service->LeaveLobby();
    if (GameManager* g = gm()) g->online = false;
  }
}

void LobbyManager::Update() {
  RealtimeService* service = net();
  if (!service) return;
  // Runs every frame until the connection is ready. While an attempt is under way the repeated
  // Connect calls start nothing new, because Connect looks at the state first.
  if (!service->isConnectedAndReady()) {
    if (engine().time().unscaledTime() < retryAt_) return;
    const GameManager* g = gm();
    // The saved login name wins; nick_ stands in while there is no game manager or nothing has
    // been saved.
    Connect(g && !g->loginPlayer.empty() ? g->loginPlayer : nick_);
    return;
  }
  if (ExpectionWindow) ExpectionWindow->SetActive(false);
}

void LobbyManager::Connect(const std::string& _nick) {
  RealtimeService* service = net();
  // Before the first save the stored nickname is empty; a nameless player would make nameless rooms.
  if (!service || _nick.empty()) return;
  // Kept before the state check, so a later reconnect uses the newest name even if nothing is
  // started now.
  nick_ = _nick;
  // With a connection open or being opened, only a changed nickname is sent on.
  if (service->state() != ConnectionState::Disconnected) {
    if (service->nickname() != _nick) service->SetNickname(_nick);
    return;
  }
  service->Connect(ConnectSettings{.nickname = _nick,
                                   .gameVersion = std::string(LobbyService::GameVersion),
                                   .followMasterScene = true,
                                   .allowMasterKick = true});
}

void LobbyManager::ChangeNickname(const std::string& _nick) {
  nick_ = _nick;
  if (RealtimeService* service = net()) service->SetNickname(_nick);
}

void LobbyManager::JointLobby() {
  // Recorded apart from the request, so that OnConnected can join this lobby again if the
  // connection drops while the window is open.
  lobbyWanted_ = customLobby;
  if (RealtimeService* service = net()) service->JoinLobby(customLobby);
  if (GameManager* g = gm()) g->online = true;
  ShowLobbyWindow(onlineWindow, true);
}

void LobbyManager::LeftLobby() {
  // Without this a later reconnect would put the player back into the lobby just left.
  lobbyWanted_.clear();
  if (RealtimeService* service = net()) service->LeaveLobby();
  if (GameManager* g = gm()) g->online = false;
  ShowLobbyWindow(onlineWindow, false);
}

void LobbyManager::JoinStillfield() {
  lobbyWanted_ = stillfieldLobby;
  if (RealtimeService* service = net()) service->JoinLobby(stillfieldLobby);
  if (coinsPanel) coinsPanel->SetActive(false);
  if (GameManager* g = gm()) g->online = true;
  // This table becomes the properties of a room created by the coroutine, and the mark in it sends
  // each joining client down the doll branch of OnJoinedRoom.
  roomCustomPropertiesFilter[RoomProps::Stillfield] = true;
  StartCoroutine(JoinStillfieldRoom());
}

// Yields a frame at a time until OnJoinedLobby raises joinStillfieldLobby, then creates a room if
// the cached list is empty and otherwise joins a random one.
Routine LobbyManager::JoinStillfieldRoom() {
  while (!joinStillfieldLobby) co_await NextFrame{};
  RealtimeService* service = net();
  if (!service) co_return;
  if (cachedRoomList.empty()) {
    RoomOptions options;
    options.maxPlayers = LobbyService::DollRoomPlayers;
    options.isListed = true;
    options.properties = roomCustomPropertiesFilter;
    service->CreateRoom("", std::move(options));
    // Sets the waiting window's time back to its full timeWait for the new room.
    if (auto* window = windowOf<StillfieldWaitingWindow>(roomStillfield)) window->currentTime = window->timeWait;
  } else {
    service->JoinRandomRoom({});
  }
}

void LobbyManager::ExitStillfield() {
  lobbyWanted_.clear();
  if (RealtimeService* service = net()) {
    // The room is left before the lobby, and only if there is one, since the player may quit while
    // still waiting to join.
    if (service->inRoom()) service->LeaveRoom();
    service->LeaveLobby();
  }
  // Lowered here so that the next JoinStillfield waits for a new lobby answer and does not run on
  // with the old flag.
  joinStillfieldLobby = false;
  if (GameManager* g = gm()) g->online = false;
  if (coinsPanel) coinsPanel->SetActive(true);
}

void LobbyManager::CreateRoom(std::uint8_t countPlayer, bool notAirDie, int lvlID, const std::string& levelName) {
  RealtimeService* service = net();
  // A public room uses the nickname both as the title players see and as the name the service
  // knows.
  const std::string nick = service ? service->nickname() : std::string();
  createRaceRoom(countPlayer, notAirDie, lvlID, levelName, nick, nick, true);
}

void LobbyManager::CreatePersonalRoom(std::uint8_t countPlayer, bool notAirDie, int lvlID,
                                      const std::string& levelName, const std::string& roomName,
                                      const std::string& roomPass) {
  // Players see the plain room name, while the service gets the name built with the password. The
  // room is unlisted, so it is reached by that exact name.
  createRaceRoom(countPlayer, notAirDie, lvlID, levelName, roomName, PrivateRoomName(roomName, roomPass), false);
}

void LobbyManager::createRaceRoom(std::uint8_t countPlayer, bool notAirDie, int lvlID, const std::string& levelName,
                                  const std::string& shownName, const std::string& serviceName, bool listed) {
  // The creator's game manager is filled here because OnJoinedRoom reads the room properties only
  // on clients that are not the master.
  if (GameManager* g = gm()) {
    g->loadName = levelName;
    g->creativeMode = false;
    g->loadCreative = false;
    g->loadDownloadCreative = false;
    g->notAirDie = notAirDie;
    g->Terrain = false;
    g->ID = lvlID;
    g->roomName = shownName;
  }
  // The same choice again, for the other clients. A key added here also needs its line in
  // OnJoinedRoom, and a reset in clearLevelChoice if the game manager holds it.
  roomCustomProperties[RoomProps::LevelName] = levelName;
  roomCustomProperties[RoomProps::CreativeMode] = false;
  roomCustomProperties[RoomProps::LoadCreative] = false;
  roomCustomProperties[RoomProps::LoadDownloadCreative] = false;
  roomCustomProperties[RoomProps::NotAirDie] = notAirDie;
  roomCustomProperties[RoomProps::Terrain] = false;
  roomCustomProperties[RoomProps::LevelId] = static_cast<std::int32_t>(lvlID);
  roomCustomProperties[RoomProps::RoomName] = shownName;
  // Written out as false so that OnJoinedRoom takes the race branch.
  roomCustomProperties[RoomProps::Stillfield] = false;
  RealtimeService* service = net();
  if (!service) return;
  // Holds the shown name, not the service name, so an error message never contains the password.
  // OnJoinedRoom or OnCreateRoomFailed clears it.
  creatingRoom_ = shownName;
  RoomOptions options;
  options.maxPlayers = countPlayer;
  options.isOpen = true;
  options.isListed = listed;
  options.properties = roomCustomProperties;
  service->CreateRoom(serviceName, std::move(options));
}

void LobbyManager::JoinRandomRoom() {
  if (RealtimeService* service = net()) service->JoinRandomRoom({});
}

void LobbyManager::JoinRoom(const std::string& _roomName) {
  if (RealtimeService* service = net()) service->JoinRoom(_roomName);
}

void LobbyManager::LeaveRoom() {
  if (RealtimeService* service = net()) service->LeaveRoom();
}

void LobbyManager::PlayGameMultiplayer() { startMatch(SceneNames::Play); }

void LobbyManager::PlayStillfield() { startMatch(SceneNames::Doll); }

void LobbyManager::startMatch(const char* scene) {
  RealtimeService* service = net();
  // Only the master client's window has a play button; the others would be refused anyway.
  if (!service || !service->isMasterClient()) return;
  // The event goes to the others only, so this client turns on its own load screen in the next
  // step.
  SandLoadScreen(true);
  if (loadScreen) loadScreen->SetActive(true);
  // The room is closed and taken off the list before the scene loads, so that no newcomer arrives
  // in the middle of the change.
  service->SetRoomOpen(false);
  service->SetRoomListed(false);
  service->LoadScene(scene);
}

void LobbyManager::SandLoadScreen(bool active) {
  if (RealtimeService* service = net()) service->RaiseEvent(LobbyEvents::LoadScreen, active, {EventTarget::Others, true});
}

// Entries are changes, not the whole list, so rooms not mentioned stay. With a and b cached, an
// update that removes b and brings c leaves a and c; a known name is overwritten with its new
// counts.
void LobbyManager::UpdateCachedRoomList(const std::vector<RoomListEntry>& roomList) {
  for (const RoomListEntry& entry : roomList) {
    if (entry.removed) {
      cachedRoomList.erase(entry.name);
    } else {
      cachedRoomList[entry.name] = entry;
    }
  }
}

void LobbyManager::OnConnected() {
  if (ExpectionWindow) ExpectionWindow->SetActive(false);
  Log::Write("ConnectToServer");
  // A lost connection also lost the lobby the open window stands for.
  if (!lobbyWanted_.empty()) {
    if (RealtimeService* service = net()) service->JoinLobby(lobbyWanted_);
  }
}

void LobbyManager::OnDisconnected(DisconnectCause cause, const std::string& reason) {
  if (cause == DisconnectCause::Refused) {
    // Only a refusal sets a wait: refused at 20 s with the default of 5, Update tries again from
    // 25 s. After other causes it may try on the next frame, unless an earlier wait is still
    // running.
    retryAt_ = engine().time().unscaledTime() + retryAfterRefusal;
    Log::Write("The room service refused the connection: " + reason);
  }
  // The cached rooms came from the lost connection; lobbyWanted_ is kept on purpose for
  // OnConnected.
  cachedRoomList.clear();
  Log::Write("Disconnect");
  if (ExpectionWindow) ExpectionWindow->SetActive(true);
}

void LobbyManager::OnJoinedLobby(const std::string& lobby) {
  // Cleared on every join so that rooms of one lobby are not offered in the other.
  cachedRoomList.clear();
  if (lobby == LobbyNames::Stillfield) joinStillfieldLobby = true;
  Log::Write("Lobby " + lobby + " Conected");
}

void LobbyManager::OnLeftLobby() {
  cachedRoomList.clear();
  joinStillfieldLobby = false;
  Log::Write("Leave Lobby");
}

void LobbyManager::OnRoomListUpdate(const std::vector<RoomListEntry>& entries) {
  UpdateCachedRoomList(entries);
  Log::Write("Update Room List");
}

void LobbyManager::OnJoinedRoom() {
  RealtimeService* service = net();
  const NetRoom* room = service ? service->room() : nullptr;
  if (!room) return;
  creatingRoom_.reset();
  GameManager* g = gm();
  const bool isMaster = service->isMasterClient();
  const int skin = g ? g->setSkinIndex : 0;
  // A room without the property counts as a race room.
  if (PropertyAs<bool>(room->properties, RoomProps::Stillfield).value_or(false)) {
    if (g) {
      g->stillfield = true;
      g->online = true;
    }
    if (auto* window = windowOf<StillfieldWaitingWindow>(roomStillfield)) {
      // Filled before it is shown, because the window hears the service only while active and so
      // missed the players already in the room.
      window->UpdatePlayerList();
      window->SetLevelAndRoom(isMaster);
    }
    ShowLobbyWindow(roomStillfield, true);
    playerCustomProperties[PlayerProps::Skin] = static_cast<std::int32_t>(skin);
    // The local actor is passed so that its own earlier number does not count as taken.
    playerCustomProperties[PlayerProps::Num] = static_cast<std::int32_t>(LowestFreeNum(*room, service->localActor()));
    service->SetLocalPlayerProperties(playerCustomProperties);
    return;
  }
  // The master is skipped, as createRaceRoom has already stored the choice there. The others fall
  // back to false, 0 or empty text for a missing property.
  if (!isMaster && g) {
    const PropertyTable& p = room->properties;
    g->loadName = PropertyAs<std::string>(p, RoomProps::LevelName).value_or("");
    g->creativeMode = PropertyAs<bool>(p, RoomProps::CreativeMode).value_or(false);
    g->loadCreative = PropertyAs<bool>(p, RoomProps::LoadCreative).value_or(false);
    g->loadDownloadCreative = PropertyAs<bool>(p, RoomProps::LoadDownloadCreative).value_or(false);
    g->notAirDie = PropertyAs<bool>(p, RoomProps::NotAirDie).value_or(false);
    g->Terrain = PropertyAs<bool>(p, RoomProps::Terrain).value_or(false);
    g->ID = PropertyAs<std::int32_t>(p, RoomProps::LevelId).value_or(0);
    g->roomName = PropertyAs<std::string>(p, RoomProps::RoomName).value_or("");
    g->stillfield = false;
  }
  if (auto* window = windowOf<RoomWaitingWindow>(roomPanel)) {
    window->UpdatePlayerList();
    window->SetLevelAndRoom(isMaster);
  }
  ShowLobbyWindow(roomPanel, true);
  playerCustomProperties[PlayerProps::Skin] = static_cast<std::int32_t>(skin);
  service->SetLocalPlayerProperties(playerCustomProperties);
}

void LobbyManager::OnLeftRoom() {
  GameManager* g = gm();
  // Decided by the flag set in OnJoinedRoom, without asking the service for a room that has been
  // left.
  if (g && g->stillfield) {
    ShowLobbyWindow(roomStillfield, false);
    clearLevelChoice();
    // clearLevelChoice does not touch this flag, so it is lowered here, after it has chosen the
    // window.
    g->stillfield = false;
    return;
  }
  ShowLobbyWindow(roomPanel, false);
  clearLevelChoice();
}

void LobbyManager::clearLevelChoice() {
  GameManager* g = gm();
  if (!g) return;
  g->loadName.clear();
  g->roomName.clear();
  g->creativeMode = false;
  g->loadCreative = false;
  g->loadDownloadCreative = false;
  g->notAirDie = false;
  g->Terrain = false;
  g->ID = 0;
}

void LobbyManager::OnCreateRoomFailed(RoomRefusal refusal, const std::string&) {
  // Takes the name and clears it in one step, whatever the refusal, so it cannot turn up in a
  // later failure. Doll rooms set no name and get no message.
  const std::optional<std::string> name = std::exchange(creatingRoom_, std::nullopt);
  if (refusal == RoomRefusal::NameTaken && name) ShowError(engine(), RoomNameTakenMessage(*name));
}

void LobbyManager::OnJoinRandomFailed(RoomRefusal, const std::string&) {
  ShowError(engine(), LobbyMessages::RandomJoinFailed);
}

void LobbyManager::OnPlayerPropertiesChanged(const NetPlayer& player, const PropertyTable& changed) {
  // Two players joining at once may both take the same free number; the later one moves on.
  RealtimeService* service = net();
  const NetRoom* room = service ? service->room() : nullptr;
  if (!room || player.actorNumber == service->localActor()) return;
  if (!PropertyAs<bool>(room->properties, RoomProps::Stillfield).value_or(false)) return;
  const auto theirs = PropertyAs<std::int32_t>(changed, PlayerProps::Num);
  // The higher actor number gives way, so just one of the two moves. If actors 3 and 5 both
  // publish 2, client 5 picks another number, while client 3 returns here.
  if (!theirs || player.actorNumber > service->localActor()) return;
  // What this client published, which the room may not have echoed yet.
  if (PropertyAs<std::int32_t>(playerCustomProperties, PlayerProps::Num) != theirs) return;
  playerCustomProperties[PlayerProps::Num] = static_cast<std::int32_t>(LowestFreeNum(*room, service->localActor()));
  // Sends the number alone; the skin published earlier is not repeated.
  service->SetLocalPlayerProperties({{PlayerProps::Num, playerCustomProperties[PlayerProps::Num]}});
}

void LobbyManager::OnEvent(const NetEvent& event) {
  if (event.code != LobbyEvents::LoadScreen) return;
  // A payload that is not a bool gives an empty value and leaves the screen as it is.
  if (auto shown = ValueAs<bool>(event.value); shown && loadScreen) loadScreen->SetActive(*shown);
}

}  // namespace cw

/*
 * Turns the lobby manager's cached rooms into rows, rebuilt from nothing each time the window
 * opens, and passes a row's join back to the manager by room name.
 */
#include "lobby/room_list.hpp"

#include "lobby/lobby_manager.hpp"
#include "lobby/lobby_window.hpp"
#include "platform/engine.hpp"
#include "platform/ui/text_label.hpp"

namespace cw {

void RoomList::OpenWindow() {
  ReleseList();
  ShowLobbyWindow(gameObject(), true);
}

void RoomList::CloseWindow() { ShowLobbyWindow(gameObject(), false); }

void RoomList::ReleseList() {
  // Old rows are destroyed and the list cleared together, so buttons keeps no pointer to a
  // destroyed row.
  for (GameObject* row : buttons) engine().Destroy(row);
  buttons.clear();
  if (!lobbyManager || lobbyManager->cachedRoomList.empty()) {
    if (messageText) messageText->SetActive(true);
    return;
  }
  if (messageText) messageText->SetActive(false);
  for (const auto& [name, entry] : lobbyManager->cachedRoomList) {
    GameObject* row = engine().Instantiate(roomButtonTemplate);
    if (!row) return;
    row->SetParent(content, false);
    if (auto* slot = row->GetComponent<RoomListSlot>()) {
      slot->lobbyManager = lobbyManager;
      slot->nameRoom = name;
      if (slot->roomName) slot->roomName->text = name;
      if (slot->playerCount) {
        // A maxPlayers of 0 drops the second part: 3 players with a maximum of 6 show "3/6", with
        // 0 just "3".
        slot->playerCount->text = std::to_string(entry.playerCount) +
                                  (entry.maxPlayers ? "/" + std::to_string(entry.maxPlayers) : std::string());
      }
    }
    buttons.push_back(row);
  }
}

void RoomListSlot::JoinRoom() {
  if (lobbyManager) lobbyManager->JoinRoom(nameRoom);
}

}  // namespace cw

#pragma once
// The list of the race lobby's listed rooms, a row per room with a join button. It is built
// when the window opens; later changes wait for the next opening.
#include <string>
#include <vector>

#include "platform/component.hpp"

namespace cw {

class LobbyManager;
class TextLabel;

class RoomList : public Component {
 public:
  GameObject* content = nullptr;
  std::string roomButtonTemplate;
  LobbyManager* lobbyManager = nullptr;
  // Shown when there is no room.
  GameObject* messageText = nullptr;
  std::vector<GameObject*> buttons;

  void OpenWindow();
  void CloseWindow();
  void ReleseList();
};

class RoomListSlot : public Component {
 public:
  std::string nameRoom;
  LobbyManager* lobbyManager = nullptr;
  TextLabel* roomName = nullptr;
  // How full the room is ("2/4"); optional.
  TextLabel* playerCount = nullptr;

  void JoinRoom();
};

}  // namespace cw

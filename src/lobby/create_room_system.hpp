#pragma once
// The room creation window of the race lobby: a public room named after the player or a
// private one with a name and password, a built-in level chosen from a list of buttons (locked
// past the player's progress), and the most players the room takes.
#include <cstdint>
#include <string>
#include <vector>

#include "game/level_icon_data.hpp"
#include "platform/component.hpp"

namespace cw {

class Button;
class InputField;
class LobbyManager;
class TextLabel;
class Toggle;
class UiImage;

class CreateRoomSystem : public Component {
 public:
  Toggle* PublicModeToggle = nullptr;
  Toggle* PrivateModeToggle = nullptr;
  TextLabel* maxCountIndicator = nullptr;
  GameObject* PublicRoomOption = nullptr;
  GameObject* PrivateRoomOption = nullptr;
  std::vector<int> levelsIsNotAirDie;
  GameObject* levelList = nullptr;
  LobbyManager* lobbyManager = nullptr;
  int lvlID = 0;
  std::string realNameSelectlevel;
  bool notAirDie = false;
  LevelIconData iconData;
  UiImage* lvlImage = nullptr;
  TextLabel* levelNamePublicRoom = nullptr;
  TextLabel* levelNamePrivateRoom = nullptr;
  InputField* RoomName = nullptr;
  InputField* RoomPassword = nullptr;
  std::string slotTemplate;
  GameObject* rules = nullptr;
  std::uint8_t playerCountInRoom = 4;
  int lastComlited = 0;

  // "Public" or "Private", from the two toggles; exactly one kind stays on.
  void ChangeRoom(const std::string& access);
  void SelectLevel(int iD, const std::string& levelName, const std::string& realLevelName, bool _notAirDie);
  void UpdateOptionPanels(const std::string& access);
  void OpenList();
  void SetMaxNumberPlayer(int count);
  void CreateRoom();
  bool checkVoidField();

 protected:
  void Start() override;

 private:
  // The built-in levels' asset names, in the list's order.
  std::vector<std::string> levels_;
};

class LevelSlotForRoom : public Component {
 public:
  CreateRoomSystem* createRoom = nullptr;
  int ID = 0;
  std::string realLevelName;
  UiImage* BG = nullptr;
  UiImage* image = nullptr;
  GameObject* lockImage = nullptr;
  GameObject* levelList = nullptr;
  TextLabel* slotTitle = nullptr;
  Button* button = nullptr;
  bool NotAirDie = false;

  void SelectLvlButton();
};

}  // namespace cw

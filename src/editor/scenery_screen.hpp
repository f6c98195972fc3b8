#pragma once
// The scenery window of the editor: one slot per catalogue entry with its picture and name,
// a button for the start position and a close button. A choice closes the window and leaves
// the editor character placing that object (or the start) with its next "Create".
#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "world/scenery_data.hpp"

namespace cw {

class Player;
class TextLabel;
class UiImage;

struct SceneryItemSlot {
  GameObject* slot = nullptr;
  UiImage* icon = nullptr;
  TextLabel* name = nullptr;
};

class SceneryScreen : public Component {
 public:
  Player* player = nullptr;
  SceneryData sceneryData;
  std::vector<SceneryItemSlot> itemSlots;
  int itemID = 0;

  // The window closes (or opens) and the character takes the keys again.
  void Toggle();

  void Start() override;
};

class SlotsScript : public Component {
 public:
  GameObject* screen = nullptr;
  std::uint8_t slotID = 0;

  void ClickReaction();
  void Start() override;
};

class ButtonScripts : public Component {
 public:
  GameObject* screen = nullptr;
  std::string gamePoint;  // template of the object placed
  std::uint8_t ItemID = 0;

  void SetPoint();
  void Start() override;
};

class SelectStartPosition : public Component {
 public:
  GameObject* screen = nullptr;

  void SetStart();
  void Start() override;
};

class CloseSceneryWindow : public Component {
 public:
  void CloseScenery();
};

}  // namespace cw

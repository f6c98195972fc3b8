#pragma once
// The editor's block toolbar: one slot per placeable block kind with its icon, the first row of
// 9 shown, an expand button for the rest, the mouse wheel cycling the first row, and a frame on
// the selected slot. It keeps the editor character's block choice equal to the selected slot.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.hpp"

namespace cw {

class Player;
class RectTransform;
class Toolbar;
class UiImage;
class World;

struct ItemSlot {
  std::uint8_t ItemID = 0;
  UiImage* icon = nullptr;
  GameObject* slot = nullptr;
};

class Toolbar : public Component {
 public:
  // Slots in the first row, and the rows the wheel keeps to.
  static constexpr int ROW = 9;

  World* world = nullptr;
  Player* player = nullptr;
  std::string slotPref;  // template of one slot
  GameObject* liner = nullptr;
  GameObject* highlight = nullptr;
  RectTransform* panel = nullptr;  // whose height grows with the rows shown
  std::vector<ItemSlot> itemSlots;
  int slotIndex = 0;

  // The slot chosen by one wheel turn from `index` (positive: towards the start).
  static int WheelStep(int index, float wheel);

  void Start() override;
  void Update() override;

 private:
  void placeFrame();
};

class ToolbarSlot : public Component {
 public:
  std::uint8_t ID = 0;
  Toolbar* toolbar = nullptr;
  GameObject* highlite = nullptr;

  void ClicSlot();
  void Start() override;
};

class ToolbarButton : public Component {
 public:
  Toolbar* toolbar = nullptr;
  GameObject* up = nullptr;
  GameObject* down = nullptr;
  GameObject* highlight = nullptr;
  int offset = 40;
  bool click = false;

  void Expend();
};

}  // namespace cw

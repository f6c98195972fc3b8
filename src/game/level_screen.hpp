#pragma once
// The level select of the main menu: one button per built-in level in the levels' order, with
// its icon, title and best time; levels past the player's progress are grey, locked and cannot
// be pressed.
#include <string>
#include <vector>

#include "game/level_icon_data.hpp"
#include "platform/component.hpp"

namespace cw {

struct LevelSlot {
  std::string level;  // the built-in level's asset name
};

class LevelScreen : public Component {
 public:
  std::vector<LevelSlot> levelSlots;
  std::vector<int> levelsIsNotAirDie;
  std::string slotTemplate;  // template name of the level button
  GameObject* ruler = nullptr;
  GameObject* meinMenuScreen = nullptr;
  GameObject* loadingScreen = nullptr;
  LevelIconData levelIconData;
  int lastComlited = 0;
  // The button's child that shows the level's best time under its title (empty without one).
  std::string bestTimeLabel = "Best";

  void Start() override;
};

}  // namespace cw

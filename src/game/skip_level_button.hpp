#pragma once
// The skip button of a level: on to the next built-in level, or to the level picked in its
// drop-down. No ad, no coins; in a race it restarts only the local world.
#include <string>

#include "platform/component.hpp"

namespace cw {

class Dropdown;

// The level choice of a drop-down: the picked level's index and asset name ("" when none). The
// drop-down's first entry picks nothing; entry i + 1 is built-in level i.
class LevelDropDown : public Component {
 public:
  int ID = 0;
  std::string lvlName;
  Dropdown* dropdown = nullptr;
  std::string noneText = "Next level";

  // Back to the first entry and no pick.
  void ResetChoice();

  // Fills the drop-down with the built-in levels' titles (known once the game manager has
  // started) and follows its choice.
  void Start() override;

 private:
  void Pick(int entry);
};

class SkipLevelButton : public Component {
 public:
  LevelDropDown* dropDown = nullptr;

  void SkipLevel();
};

}  // namespace cw

#pragma once
// The skip button of a level: on to the next built-in level, or to the level picked in its
// drop-down. No ad, no coins; in a race it restarts only the local world.
#include <string>

#include "platform/component.hpp"

namespace cw {

// The level choice of a drop-down: the picked level's index and asset name ("" when none).
class LevelDropDown : public Component {
 public:
  int ID = 0;
  std::string lvlName;

  // Back to the first entry and no pick.
  void ResetChoice();
};

class SkipLevelButton : public Component {
 public:
  LevelDropDown* dropDown = nullptr;

  void SkipLevel();
};

}  // namespace cw

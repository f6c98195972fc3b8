#pragma once
// The pictures of the built-in levels, indexed like the built-in level list: the level select,
// the room creation window and the room window take icon i from spriteList[i].
#include <vector>

#include "platform/ui/ui_image.hpp"

namespace cw {

class Engine;

struct LevelIconData {
  std::vector<Sprite> spriteList;

  // From assets/ui/level_icons, one picture per built-in level in the levels' order; a level
  // without a picture gets an empty sprite, so the indices still line up.
  static LevelIconData Load(Engine& engine);
  // Icon i, or an empty sprite past the end.
  Sprite icon(int i) const;
};

}  // namespace cw

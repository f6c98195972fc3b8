#pragma once
// The play scene's level-name label.
#include <string>

#include "platform/component.hpp"
#include "world/world_character.hpp"

namespace cw {

class TextLabel;

class GamePlay : public Component, public LevelTitleDisplay {
 public:
  TextLabel* text = nullptr;
  std::string lvl;

  void Start() override { NameUpdate(); }
  void NameUpdate() override;
};

}  // namespace cw

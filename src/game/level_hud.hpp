#pragma once
// The play scene's level bar: the level's title and the deaths on it. The world refreshes it
// after every level (re)start, which also sets the count back to 0; a death counts once, in
// the frame the character reports it.
#include "platform/component.hpp"
#include "world/world_character.hpp"

namespace cw {

class GamePlay;
class TextLabel;

class LevelHud : public Component, public LevelTitleDisplay {
 public:
  GamePlay* title = nullptr;
  TextLabel* deathCount = nullptr;

  int deaths() const { return deaths_; }
  void NameUpdate() override;

 protected:
  void Start() override { show(); }
  // After the character's update, which is where a death is reported.
  void LateUpdate() override;

 private:
  void show();
  int deaths_ = 0;
  bool counted_ = false;
};

}  // namespace cw

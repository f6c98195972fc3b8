#pragma once
// One level button of the level select. Pressing it chooses the built-in level for the play
// scene and loads that scene in the background behind the loading panel.
#include "platform/component.hpp"
#include "platform/routine.hpp"

namespace cw {

class LevelScreen;
class UiImage;

class LevelSlotsScript : public Component {
 public:
  LevelScreen* screen = nullptr;
  int ID = 0;
  GameObject* meinScreen = nullptr;
  GameObject* loadScreen = nullptr;
  GameObject* lock_level = nullptr;
  UiImage* icon = nullptr;
  bool notAirDie = false;

  void ClicReaction();
  Routine LoadAsync();
};

}  // namespace cw

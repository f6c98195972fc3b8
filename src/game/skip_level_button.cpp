#include "game/skip_level_button.hpp"

#include "game/finish_screen_button.hpp"
#include "game/game_manager.hpp"
#include "platform/engine.hpp"

namespace cw {

void LevelDropDown::ResetChoice() {
  ID = 0;
  lvlName.clear();
}

void SkipLevelButton::SkipLevel() {
  GameManager* gm = GameManager::Instance(engine());
  if (!gm) return;
  if (!dropDown || dropDown->lvlName.empty()) {
    // With no pick, the next level; at the last one nothing happens at all (a restart of the
    // same level would look like a fault).
    if (!LevelFlow::AdvanceToNextLevel(engine())) return;
  } else {
    gm->loadName = dropDown->lvlName;
    gm->ID = dropDown->ID;
  }
  LevelFlow::RestartInScene(engine(), true);
  if (dropDown) dropDown->ResetChoice();
}

}  // namespace cw

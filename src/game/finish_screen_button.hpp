#pragma once
// The finish window's buttons: next level, restart, back to the checkpoint and the way back to
// the main menu (from a single-player level, a race or a doll-mode match).
#include "platform/component.hpp"
#include "platform/routine.hpp"

namespace cw {

class FinishScreenButton : public Component {
 public:
  GameObject* loadScreen = nullptr;
  GameObject* finishScreen = nullptr;

  void NextLevelButton();
  void RestartButton();
  void RestartLevelButton();
  void MeinMenuButton();
  void MeinMenuMP();
  void MeinMenuStillfield();

 private:
  Routine LoadMainMenu();
};

// The level flow the finish window and the skip button share.
namespace LevelFlow {
// loadName and ID move to the next built-in level, with the log lines; false (nothing changed)
// at the last one.
bool AdvanceToNextLevel(Engine& engine);
// Rebuilds the chosen level in the running scene; the editor scene opens it for editing. False
// in any other scene.
bool RestartInScene(Engine& engine, bool logPlay);
}  // namespace LevelFlow

}  // namespace cw

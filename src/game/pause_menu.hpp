#pragma once
// The play scene's pause panel. Escape or the HUD's pause button opens it: game time stands
// still (the character, arrows, lava and physics wait), the character takes no input and the
// pointer is freed. Resume, restart and back to the checkpoint go back to play and capture the
// pointer again when the pause began with it captured or the player leaves with the mouse or
// the keyboard; a finger leaves it free. In a multiplayer game the match does not wait: only
// the character stops.
#include <functional>

#include "platform/component.hpp"

namespace cw {

class FinishScreenButton;

class PauseMenu : public Component {
 public:
  // The panel, opened and closed by the window states.
  GameObject* window = nullptr;
  // The finish window's restart and checkpoint actions, shared.
  FinishScreenButton* levelButtons = nullptr;
  // Show and hide the option panel over the pause panel.
  std::function<void()> openOptions;
  std::function<void()> closeOptions;

  void Pause();
  void Resume();
  void Restart();
  void BackToCheckpoint();
  void Options();
  bool paused() const { return paused_; }

 protected:
  // After the frame's updates, so nothing that also reads Escape undoes the pointer it sets.
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  bool play();
  bool finishShown() const;

  bool paused_ = false;
  bool stoppedTime_ = false;
  bool wasCaptured_ = false;
  float timeScale_ = 1.0f;
};

}  // namespace cw

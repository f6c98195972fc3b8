/*
 * Keeps the paused state and, on the way out, undoes what Pause changed: the time scale, the
 * world's freeze, the pointer lock and the window. Resume, Restart and BackToCheckpoint all go
 * through play(), which returns whether there was a pause to end, so the level actions run only
 * when there was one. LateUpdate switches between the two sides on Escape.
 */
#include "game/pause_menu.hpp"

#include "game/finish_screen_button.hpp"
#include "game/game_manager.hpp"
#include "game/menu_windows.hpp"
#include "game/selection_window_animation.hpp"
#include "platform/anim/animator.hpp"
#include "platform/cursor.hpp"
#include "platform/engine.hpp"
#include "platform/ui/canvas.hpp"
#include "world/world.hpp"

namespace cw {

void PauseMenu::Pause() {
  if (paused_ || finishShown()) return;
  paused_ = true;
  const GameManager* gm = GameManager::Instance(engine());
  // Without a game manager the game counts as offline, so the clock stops.
  stoppedTime_ = !(gm && gm->online);
  if (stoppedTime_) {
    // The scale in force is remembered instead of assuming 1: a game running at 0.5 comes back at
    // 0.5.
    timeScale_ = engine().time().timeScale();
    engine().time().SetTimeScale(0.0f);
  }
  Cursor* cursor = engine().service<Cursor>();
  // Must be read before the lock is cleared below, or play() could not tell how the pause began.
  wasCaptured_ = cursor && cursor->locked;
  if (World* world = World::Instance(engine())) world->Freezing(true);
  if (cursor) cursor->locked = false;
  if (window) {
    window->SetActive(true);
    if (auto* group = window->GetComponent<CanvasGroup>()) group->blocksRaycasts = true;
    PlayWindowState(window->GetComponent<Animator>(), WindowStates::Open);
  }
}

bool PauseMenu::play() {
  if (!paused_) return false;
  paused_ = false;
  const Input& input = engine().input();
  const bool byMouseOrKeys = input.GetMouseButtonUp(0) || input.GetMouseButtonDown(0) || input.GetKeyDown(Key::Escape);
  if (stoppedTime_) engine().time().SetTimeScale(timeScale_);
  // Cleared once the scale is back, so OnDestroy does not set an old scale again later.
  stoppedTime_ = false;
  if (closeOptions) closeOptions();
  if (window) PlayWindowState(window->GetComponent<Animator>(), WindowStates::Close);
  if (World* world = World::Instance(engine())) world->Freezing(false);
  if (Cursor* cursor = engine().service<Cursor>()) cursor->locked = wasCaptured_ || byMouseOrKeys;
  return true;
}

void PauseMenu::Resume() { play(); }

void PauseMenu::Restart() {
  if (play() && levelButtons) levelButtons->RestartButton();
}

void PauseMenu::BackToCheckpoint() {
  if (play() && levelButtons) levelButtons->RestartLevelButton();
}

void PauseMenu::Options() {
  if (paused_ && openOptions) openOptions();
}

bool PauseMenu::finishShown() const {
  const World* world = World::Instance(engine());
  // IsAlive is asked before the finish screen is used, because the world's pointer may still be
  // set when the object is gone.
  return world && world->finishScreen && engine().IsAlive(world->finishScreen) && world->finishScreen->activeInHierarchy();
}

void PauseMenu::LateUpdate() {
  if (!engine().input().GetKeyDown(Key::Escape)) return;
  if (paused_) {
    Resume();
  } else {
    Pause();
  }
}

// A scene left while paused must not take the stopped clock along.
void PauseMenu::OnDestroy() {
  if (stoppedTime_) engine().time().SetTimeScale(timeScale_);
  stoppedTime_ = false;
}

}  // namespace cw

/*
 * Opens and closes a window through its animator states and calls onClosed when the closing has
 * had time to play. Close does nothing on a window that is not open.
 */
#include "app/menu_window.hpp"

#include "game/menu_windows.hpp"
#include "game/selection_window_animation.hpp"
#include "platform/anim/animator.hpp"
#include "platform/engine.hpp"
#include "platform/ui/canvas.hpp"

namespace cw {

void MenuWindow::Open() {
  gameObject()->SetActive(true);
  // Drops a closing that is still waiting, so its onClosed cannot run on a window that was opened
  // again.
  StopAllCoroutines();
  open_ = true;
  if (auto* group = gameObject()->GetComponent<CanvasGroup>()) group->blocksRaycasts = true;
  PlayWindowState(gameObject()->GetComponent<Animator>(), WindowStates::Open);
}

void MenuWindow::Close() {
  if (!open_) return;
  open_ = false;
  Animator* animator = gameObject()->GetComponent<Animator>();
  PlayWindowState(animator, WindowStates::Close);
  // Without an animator, state or clip the wait is 0 seconds, and onClosed still runs through the
  // coroutine.
  float seconds = 0.0f;
  if (animator && animator->controller) {
    if (const auto* state = animator->controller->find(WindowStates::Close); state && state->clip) {
      seconds = state->clip->length;
    }
  }
  StartCoroutine(afterClosing(seconds, animator && animator->unscaledTime));
}

Routine MenuWindow::afterClosing(float seconds, bool unscaled) {
  // On the animation's own clock, so a window over a paused level still finishes closing.
  if (unscaled) {
    const Time& time = engine().time();
    const float end = time.unscaledTime() + seconds;
    co_await WaitUntil{[&time, end] { return time.unscaledTime() >= end; }};
  } else {
    co_await WaitForSeconds{seconds};
  }
  if (onClosed) onClosed();
}

}  // namespace cw

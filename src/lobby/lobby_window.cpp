/*
 * Switches a lobby window's object on or off and, if it has an animator, starts the opening state
 * after activation.
 */
#include "lobby/lobby_window.hpp"

#include "game/menu_windows.hpp"
#include "game/selection_window_animation.hpp"
#include "platform/anim/animator.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/canvas.hpp"

namespace cw {

void ShowLobbyWindow(GameObject* window, bool visible) {
  if (!window) return;
  if (!visible) {
    window->SetActive(false);
    return;
  }
  window->SetActive(true);
  if (auto* animator = window->GetComponent<Animator>()) {
    // A canvas group that does not block raycasts would let clicks pass through the opened window.
    if (auto* group = window->GetComponent<CanvasGroup>()) group->blocksRaycasts = true;
    PlayWindowState(animator, WindowStates::Open);
  }
}

}  // namespace cw

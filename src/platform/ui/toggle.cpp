/*
 * Stores the switch state, updating the check mark before listeners are told.
 */
#include "platform/ui/toggle.hpp"

#include "platform/engine.hpp"

namespace cw {

void Toggle::SetIsOn(bool on, bool notify) {
  if (on == isOn_) return;
  isOn_ = on;
  showCheckmark();
  if (!notify) return;
  callListeners(onValueChanged, on);
}

void Toggle::OnPointerClick(const PointerEvent&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::showCheckmark() {
  // Without a game object nothing is shown yet; Start catches up.
  if (checkmark && gameObject() && engine().IsAlive(checkmark)) checkmark->SetActive(isOn_);
}

}  // namespace cw

/*
 * Runs the click listeners, for pointer and code alike, only while usable.
 */
#include "platform/ui/button.hpp"

namespace cw {

void Button::Click() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  callListeners(onClick);
}

void Button::OnPointerClick(const PointerEvent&) { Click(); }

}  // namespace cw

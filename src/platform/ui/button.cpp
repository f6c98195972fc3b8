#include "platform/ui/button.hpp"

namespace cw {

void Button::Click() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  // A listener may add listeners or destroy the button: call a copy.
  const auto listeners = onClick;
  for (const auto& listener : listeners) {
    if (listener) listener();
  }
}

void Button::OnPointerClick(const PointerEvent&) { Click(); }

}  // namespace cw

/*
 * Derives a control's usability and tint. Pressing pointers are held by id, so with two fingers
 * down it stays pressed until both lift.
 */
#include "platform/ui/selectable.hpp"

#include "platform/game_object.hpp"
#include "platform/ui/ui_layout.hpp"

namespace cw {

bool Selectable::IsInteractable() const {
  return interactable && (!gameObject() || GroupStateOf(*gameObject()).interactable);
}

glm::vec4 Selectable::tint() const {
  // Disabled wins over pressed.
  if (!IsInteractable()) return disabledColor;
  return pressed() ? pressedColor : normalColor;
}

void Selectable::OnPointerDown(const PointerEvent& event) { pressedBy_.insert(event.pointerId); }

void Selectable::OnPointerUp(const PointerEvent& event) { pressedBy_.erase(event.pointerId); }

}  // namespace cw

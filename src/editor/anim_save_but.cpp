#include "editor/anim_save_but.hpp"

#include "platform/game_object.hpp"
#include "platform/input.hpp"
#include "platform/ui/graphic.hpp"

namespace cw {

void AnimSaveBut::Awake() {
  if (auto* graphic = gameObject()->GetComponent<Graphic>()) graphic->raycastTarget = true;
}

void AnimSaveBut::OnPointerDown(const PointerEvent& event) {
  Selectable::OnPointerDown(event);
  AnimEnter();
}

void AnimSaveBut::AnimEnter() {
  // A press while it still reads as pressed is the same press.
  if (pressedState_) return;
  pressedState_ = true;
  struck_ = true;
  // It looks pressed as long as it reads pressed, finger or not.
  releasedColor_ = normalColor;
  normalColor = pressedColor;
  StartCoroutine(ReverseState());
}

Routine AnimSaveBut::ReverseState() {
  co_await WaitForSeconds{PRESSED_SECONDS};
  pressedState_ = false;
  normalColor = releasedColor_;
}

void AnimSaveBut::WriteInput(InputFrame& frame) {
  if (pressedState_) frame.buttons.insert(button);
  if (struck_) frame.pressedButtons.insert(button);
  struck_ = false;
}

void AnimSaveBut::OnDisable() {
  Selectable::OnDisable();
  struck_ = false;
}

}  // namespace cw

/*
 * Turns the vertical axis and two buttons into one integer parameter each frame, on the animator
 * that Start fetches. Later writes in a frame replace earlier ones, so sprint overrides run and
 * jump overrides them all.
 */
#include "game/test_animation.hpp"

#include "platform/anim/animator.hpp"
#include "platform/engine.hpp"
#include "platform/input_axes.hpp"
#include "platform/ui/control_bindings.hpp"

namespace cw {
namespace {
constexpr int kIdle = 0;
constexpr int kJump = 1;
constexpr int kRun = 2;
constexpr int kBackRun = 3;
constexpr int kSprint = 4;
}  // namespace

void TestAnimation::SetStateAnimation(int id) {
  if (characterAnimation) characterAnimation->SetInteger(animationName, id);
}

void TestAnimation::Start() { characterAnimation = gameObject()->GetComponent<Animator>(); }

void TestAnimation::Update() {
  const Input& input = engine().input();
  const float vertical = input.GetAxis(AxisNames::Vertical);
  if (vertical > 0.0f) {
    SetStateAnimation(kRun);
    if (input.GetButton(ControlNames::Sprint)) SetStateAnimation(kSprint);
  } else if (vertical < 0.0f) {
    SetStateAnimation(kBackRun);
  } else {
    SetStateAnimation(kIdle);
  }
  // True only in the frame of the press, so the next Update writes a movement value over the jump.
  if (input.GetButtonDown(ControlNames::Jump)) SetStateAnimation(kJump);
}

}  // namespace cw

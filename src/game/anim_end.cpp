#include "game/anim_end.hpp"

#include "platform/anim/animator.hpp"
#include "platform/game_object.hpp"

namespace cw {
namespace {
constexpr const char* kNormalState = "Normal";
}

void AnimEnd::OnAnimationEnded() {
  // A copy: an action may change the list it was called from.
  const std::vector<std::function<void()>> actions = endAnim;
  for (const auto& action : actions) {
    if (action) action();
  }
  if (auto* animator = gameObject()->GetComponent<Animator>()) animator->Play(kNormalState);
}

void AnimEnd::FixAnimation() {
  auto* animator = gameObject()->GetComponent<Animator>();
  if (!animator) return;
  animator->CrossFade(kNormalState, 0.0f);
  animator->Advance(0.0f);
}

}  // namespace cw

#include "game/trampoline_spring.hpp"

#include <cmath>

#include "platform/engine.hpp"
#include "platform/transform.hpp"

namespace cw {
namespace {
// The bounce is felt on the physics steps that follow the first one; a squash that young is the same bounce.
constexpr float kSameBounceSeconds = 0.15f;
// One and a half swings over the settling time, dying away.
constexpr float kSwings = 1.5f;
constexpr float kDamping = 4.0f;
constexpr float kTwoPi = 6.28318530718f;
}  // namespace

void TrampolineSpring::Bounce() {
  if (moving_ && elapsed_ < kSameBounceSeconds) return;
  moving_ = true;
  elapsed_ = 0.0f;
  apply();
}

float TrampolineSpring::heightScale() const {
  if (!moving_ || !(settleSeconds > 0.0f)) return 1.0f;
  const float t = elapsed_ / settleSeconds;
  return 1.0f - squash * std::exp(-kDamping * t) * std::cos(kTwoPi * kSwings * t);
}

void TrampolineSpring::Update() {
  if (!moving_) return;
  elapsed_ += engine().time().deltaTime();
  if (elapsed_ >= settleSeconds) moving_ = false;
  apply();
}

void TrampolineSpring::apply() {
  if (!bed) return;
  glm::vec3 scale = bed->localScale();
  scale.y = heightScale();
  bed->SetLocalScale(scale);
}

}  // namespace cw

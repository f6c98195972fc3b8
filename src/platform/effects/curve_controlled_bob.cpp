#include "platform/effects/curve_controlled_bob.hpp"

#include <cmath>

#include "platform/engine.hpp"
#include "platform/transform.hpp"

namespace cw {

void CurveControlledBob::Setup(const Transform& camera, float stepInterval) {
  camera_ = &camera;
  origin_ = camera.localPosition();
  stepInterval_ = stepInterval > 0.0f ? stepInterval : 1.0f;
  cycle_ = 0.0f;
}

glm::vec3 CurveControlledBob::DoHeadBob(float speed) {
  const float dt = camera_ ? camera_->gameObject().engine().time().deltaTime() : 0.0f;
  return DoHeadBob(speed, dt);
}

glm::vec3 CurveControlledBob::DoHeadBob(float speed, float dt) {
  // One sway period is two steps of distance.
  cycle_ += speed * dt / (2.0f * stepInterval_);
  cycle_ -= std::floor(cycle_);
  const float x = curve.EvaluateLooped(cycle_) * horizontalRange;
  // The head rises and falls once per step while it sways once per pair of steps.
  const float y = curve.EvaluateLooped(cycle_ * bobsPerSway) * verticalRange;
  return origin_ + glm::vec3(x, y, 0.0f);
}

}  // namespace cw

#include "platform/time.hpp"

#include <algorithm>
#include <cmath>

namespace cw {

int Time::beginFrame(float dt) {
  // A backend's bad clock reading (negative, NaN, infinite) must not poison game time.
  unscaledDeltaTime_ = (std::isfinite(dt) && dt > 0.0f) ? dt : 0.0f;
  deltaTime_ = unscaledDeltaTime_ * timeScale_;
  unscaledTime_ += unscaledDeltaTime_;
  time_ += deltaTime_;
  ++frameCount_;

  fixedAccumulator_ += std::min(deltaTime_, kMaxFixedCatchUp);
  // The tolerance keeps float frame times such as 0.01 + 0.01 from missing a 0.02 step.
  constexpr double kTolerance = 1e-6;
  int steps = 0;
  while (fixedAccumulator_ + kTolerance >= fixedDeltaTime_) {
    fixedAccumulator_ -= fixedDeltaTime_;
    ++steps;
  }
  fixedAccumulator_ = std::max(fixedAccumulator_, 0.0);
  return steps;
}

}  // namespace cw

#include "platform/effects/lerp_controlled_bob.hpp"

#include <algorithm>

#include "platform/time.hpp"

namespace cw {

float LerpControlledBob::Offset() const {
  if (!clock_ || !(duration > 0.0f) || !(amount > 0.0f)) return 0.0f;
  const float t = static_cast<float>(clock_->preciseTime() - start_);
  if (t <= 0.0f || t >= 2.0f * duration) return 0.0f;
  const float share = t < duration ? t / duration : (2.0f * duration - t) / duration;
  return amount * share;
}

Routine LerpControlledBob::DoBobCycle(const Time& clock) {
  const float reached = Offset();
  clock_ = &clock;
  // Enter the way down at the depth reached, so a landing during a dip does not pop up.
  const float into = amount > 0.0f ? std::clamp(reached / amount, 0.0f, 1.0f) * duration : 0.0f;
  start_ = clock.preciseTime() - into;
  co_await WaitForSeconds{2.0f * duration - into};
}

}  // namespace cw

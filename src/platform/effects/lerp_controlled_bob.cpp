#include "platform/effects/lerp_controlled_bob.hpp"

#include <algorithm>

#include "platform/time.hpp"

namespace cw {

Routine LerpControlledBob::DoBobCycle(const Time& clock) {
  const float rate = duration > 0.0f ? amount / duration : 0.0f;
  while (offset_ < amount && rate > 0.0f) {
    co_await NextFrame{};
    offset_ = std::min(amount, offset_ + rate * clock.deltaTime());
  }
  offset_ = std::min(offset_, amount);
  while (offset_ > 0.0f && rate > 0.0f) {
    co_await NextFrame{};
    offset_ = std::max(0.0f, offset_ - rate * clock.deltaTime());
  }
  offset_ = 0.0f;
}

}  // namespace cw

#pragma once
// A token bucket: `rate` messages a second on average, bursts up to `burst`.
#include <algorithm>

namespace cw::rooms {

class RateBucket {
 public:
  RateBucket(double rate, double burst) : rate_(rate), burst_(burst), tokens_(burst) {}

  // True when one more message may pass at time `now` (seconds); it is counted only then.
  bool Take(double now) {
    tokens_ = std::min(burst_, tokens_ + (now - last_) * rate_);
    last_ = now;
    if (tokens_ < 1.0) return false;
    tokens_ -= 1.0;
    return true;
  }

 private:
  double rate_;
  double burst_;
  double tokens_;
  double last_ = 0.0;
};

}  // namespace cw::rooms

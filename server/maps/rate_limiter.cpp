#include "rate_limiter.hpp"

namespace cw::maps {

bool RateLimiter::Allow(const std::string& address, std::int64_t now) {
  std::lock_guard lock(mutex_);
  if (allowed_ <= 0) return true;
  forgetIdle(now);
  auto& times = seen_[address];
  while (!times.empty() && times.front() <= now - window_) times.pop_front();
  if (static_cast<int>(times.size()) >= allowed_) return false;
  times.push_back(now);
  return true;
}

void RateLimiter::forgetIdle(std::int64_t now) {
  // Addresses that went quiet are dropped now and then, so the table stays as small as the
  // set of recent senders.
  if (now - lastSweep_ < window_) return;
  lastSweep_ = now;
  for (auto it = seen_.begin(); it != seen_.end();) {
    if (it->second.empty() || it->second.back() <= now - window_) {
      it = seen_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace cw::maps

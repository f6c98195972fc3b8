#pragma once
// Per-address request budgets over a sliding window ("10 uploads an hour"). Kept in memory:
// each server process counts for itself.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace cw::maps {

class RateLimiter {
 public:
  RateLimiter(int allowed, std::int64_t windowSeconds) : allowed_(allowed), window_(windowSeconds) {}

  // True when the address may go on; the request is counted only then.
  bool Allow(const std::string& address, std::int64_t now);

 private:
  void forgetIdle(std::int64_t now);

  int allowed_;
  std::int64_t window_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::deque<std::int64_t>> seen_;
  std::int64_t lastSweep_ = 0;
};

}  // namespace cw::maps

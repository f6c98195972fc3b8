/*
 * Gathers the gaps between successive time stamps and sums them up as text. The first call only
 * sets the mark, so 600 calls give 599 gaps.
 */
#include "app/frame_rate_report.hpp"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace cw {

void FrameRateReport::FrameEnded(std::chrono::steady_clock::time_point now) {
  if (started_) frameSeconds_.push_back(std::chrono::duration<double>(now - last_).count());
  started_ = true;
  last_ = now;
}

std::string FrameRateReport::Line() const {
  if (frameSeconds_.empty()) return "fps: too few frames to measure";
  std::vector<double> sorted = frameSeconds_;
  std::sort(sorted.begin(), sorted.end());
  const double total = std::accumulate(sorted.begin(), sorted.end(), 0.0);
  // Rounds down to an index in the sorted gaps: of 599, 0.5 gives 299 and 0.95 gives 569. The cap
  // keeps a share of 1 in range.
  const auto at = [&sorted](double share) {
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(share * static_cast<double>(sorted.size())))];
  };
  char line[200];
  std::snprintf(line, sizeof line, "fps %.1f (%zu frames in %.2f s; median frame %.1f ms, 95%% under %.1f ms, slowest %.1f ms)",
                total > 0.0 ? static_cast<double>(sorted.size()) / total : 0.0, sorted.size(), total, at(0.5) * 1e3,
                at(0.95) * 1e3, sorted.back() * 1e3);
  return line;
}

}  // namespace cw

#pragma once
// The frame rate of a run, for --report-fps: the time between the ends of successive frames,
// measured from the end of the first (which builds the level) to the end of the last.
#include <chrono>
#include <string>
#include <vector>

namespace cw {

class FrameRateReport {
 public:
  // Called at the end of every frame.
  void FrameEnded(std::chrono::steady_clock::time_point now);
  // "fps 92.4 (599 frames in 6.48 s; median frame 10.6 ms, 95% under 12.9 ms, slowest 18.0 ms)",
  // or a line saying there were too few frames to measure.
  std::string Line() const;

 private:
  std::chrono::steady_clock::time_point last_{};
  bool started_ = false;
  std::vector<double> frameSeconds_;
};

}  // namespace cw

#pragma once
// Plays a ghost run back one fixed step at a time, in step with the run under way: the k-th
// step after the timer started shows the k-th recorded frame.
#include <string>

#include "game/ghost_file.hpp"

namespace cw {

class GhostPlayback {
 public:
  GhostPlayback() = default;
  explicit GhostPlayback(GhostRun run) : run_(std::move(run)) {}

  const GhostRun& run() const { return run_; }
  bool empty() const { return run_.frames.empty(); }
  // Back to the first frame.
  void Rewind() { next_ = 0; }
  // The frame of this step, or null once the recorded run has ended.
  const GhostFrame* Next() { return next_ < run_.frames.size() ? &run_.frames[next_++] : nullptr; }
  std::size_t position() const { return next_; }
  const std::string& stateName(const GhostFrame& frame) const { return run_.states[frame.state]; }

 private:
  GhostRun run_;
  std::size_t next_ = 0;
};

}  // namespace cw

#pragma once
// Collects one run as ghost frames, one per fixed step. The memory for the longest run the
// format keeps is taken once, so recording a frame never allocates; a run that outgrows it is
// dropped whole (a ghost that stops halfway would be worse than none).
#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "game/ghost_file.hpp"

namespace cw {

class GhostRecorder {
 public:
  // Starts an empty run of the level.
  void Start(const std::string& level, std::uint32_t stepMicroseconds);
  void Record(glm::vec3 position, float yaw, const std::string& state);
  // Stops taking frames until the next Start.
  void Stop() { recording_ = false; }
  // The run's time, for the file.
  void StampTime(int centiseconds) { run_.centiseconds = centiseconds; }

  bool recording() const { return recording_; }
  // False once the run grew past what a ghost file holds; it is then not saved.
  bool kept() const { return !overflowed_; }
  const GhostRun& run() const { return run_; }
  std::size_t frameCount() const { return run_.frames.size(); }

 private:
  std::uint8_t stateIndex(const std::string& state);

  GhostRun run_;
  bool recording_ = false;
  bool overflowed_ = false;
  std::uint8_t lastState_ = 0;
};

// Yaw in degrees of a rotation about the vertical axis, as the character turns.
float YawOf(glm::vec3 forward);

}  // namespace cw

/*
 * Gathers a run frame by frame and replaces each animation name by an index into a list built as
 * names turn up. Start comes first and resets the whole run; Record does nothing before it or
 * after Stop.
 */
#include "game/ghost_recorder.hpp"

#include <cmath>
#include <string_view>

#include <glm/trigonometric.hpp>

#include "game/character_model.hpp"

namespace cw {

void GhostRecorder::Start(const std::string& level, std::uint32_t stepMicroseconds) {
  run_.level = level;
  run_.centiseconds = 0;
  run_.stepMicroseconds = stepMicroseconds;
  run_.states.clear();
  run_.frames.clear();
  run_.frames.reserve(GhostFile::kMaxFrames);
  recording_ = true;
  overflowed_ = false;
  lastState_ = 0;
}

std::uint8_t GhostRecorder::stateIndex(const std::string& state) {
  // Before the first animation plays the figure stands in its default state.
  const std::string_view name = state.empty() ? std::string_view(CHARACTER_DEFAULT_STATE) : std::string_view(state);
  // Tries the last index before searching; the size test covers the list Start has just emptied.
  if (lastState_ < run_.states.size() && run_.states[lastState_] == name) return lastState_;
  for (std::size_t i = 0; i < run_.states.size(); ++i) {
    if (run_.states[i] == name) return lastState_ = static_cast<std::uint8_t>(i);
  }
  // A name the format cannot hold (too long, or one state too many) shows as the first state.
  if (run_.states.size() >= GhostFile::kMaxStates || name.size() > GhostFile::kMaxStateName) {
    // Index 0 has to name something, as EncodeGhost refuses an empty list.
    if (run_.states.empty()) run_.states.emplace_back(CHARACTER_DEFAULT_STATE);
    return lastState_ = 0;
  }
  run_.states.emplace_back(name);
  return lastState_ = static_cast<std::uint8_t>(run_.states.size() - 1);
}

void GhostRecorder::Record(glm::vec3 position, float yaw, const std::string& state) {
  if (!recording_ || overflowed_) return;
  if (run_.frames.size() >= GhostFile::kMaxFrames) {
    overflowed_ = true;
    // A frame beyond the 30000th drops the run, and kept() stays false until the next Start.
    run_.frames.clear();
    return;
  }
  run_.frames.push_back({position, yaw, stateIndex(state)});
}

// Measured from +z towards +x, ignoring y: (0, 0, 1) gives 0 and (1, 0, 0) gives 90.
float YawOf(glm::vec3 forward) { return glm::degrees(std::atan2(forward.x, forward.z)); }

}  // namespace cw

/*
 * Stores a script as runs of alike frames and looks frames up by number. Append brings a frame
 * into canonical form and either lengthens the last run or starts one, keeping runs_ and ends_ the
 * same length; FrameAt, Frames and Play read from those.
 */
#include "platform/input_script.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace cw {
namespace {

glm::vec2 finite(glm::vec2 v) { return {std::isfinite(v.x) ? v.x : 0.0f, std::isfinite(v.y) ? v.y : 0.0f}; }

}  // namespace

InputFrame CanonicalInputFrame(InputFrame frame) {
  std::erase_if(frame.axes, [](const auto& axis) { return !std::isfinite(axis.second) || axis.second == 0.0f; });
  frame.mousePosition = finite(frame.mousePosition);
  // Ids seen so far, shared with the tapped touches below, so a tap by a finger already down adds
  // no second point.
  std::set<int> ids;
  std::erase_if(frame.touches, [&ids](const TouchPoint& t) { return !ids.insert(t.id).second; });
  for (TouchPoint& t : frame.touches) t.position = finite(t.position);
  frame.typing.clear();
  // A press within the frame is held through it: the same down this frame and up the next.
  frame.keys |= frame.pressedKeys;
  frame.mouseButtons |= frame.pressedMouseButtons;
  frame.buttons.merge(frame.pressedButtons);
  frame.pressedKeys.reset();
  frame.pressedMouseButtons.reset();
  frame.pressedButtons.clear();
  for (const TouchPoint& t : frame.tappedTouches) {
    if (ids.insert(t.id).second) frame.touches.push_back({t.id, finite(t.position)});
  }
  frame.tappedTouches.clear();
  frame.scrollDelta = glm::vec2(0.0f);
  return frame;
}

InputScript InputScript::FromFrames(const std::vector<InputFrame>& frames) {
  InputScript script;
  for (const InputFrame& frame : frames) script.Append(frame);
  return script;
}

bool InputScript::Append(const InputFrame& frame, int count) {
  // Subtracting first avoids int overflow: with 863990 frames held, a count of 20 exceeds the 10
  // left and is refused.
  if (count < 1 || count > MAX_INPUT_SCRIPT_FRAMES - frameCount()) return false;
  InputFrame canonical = CanonicalInputFrame(frame);
  if (!runs_.empty() && runs_.back().frame == canonical) {
    runs_.back().count += count;
    ends_.back() += count;
    return true;
  }
  ends_.push_back(frameCount() + count);
  runs_.push_back({std::move(canonical), count});
  return true;
}

InputFrame InputScript::FrameAt(int frame) const {
  if (frame < 0 || runs_.empty()) return {};
  // Finds the first run ending after this frame: runs of 3 and 2 give ends 3 and 5, so frame 3
  // lands in the second run and frame 5 is past the end.
  const auto run = std::upper_bound(ends_.begin(), ends_.end(), frame);
  if (run != ends_.end()) return runs_[static_cast<std::size_t>(run - ends_.begin())].frame;
  InputFrame after;
  after.mousePosition = runs_.back().frame.mousePosition;
  return after;
}

std::vector<InputFrame> InputScript::Frames() const {
  std::vector<InputFrame> frames;
  frames.reserve(static_cast<std::size_t>(frameCount()));
  for (const InputRun& run : runs_) frames.insert(frames.end(), static_cast<std::size_t>(run.count), run.frame);
  return frames;
}

ScriptedInput InputScript::Play() const {
  // Playback gets its own copy, so it survives this script being changed or destroyed, and copies
  // of the callback share it.
  auto script = std::make_shared<const InputScript>(*this);
  return ScriptedInput([script](int frame) { return script->FrameAt(frame); });
}

std::string WriteInputScript(const InputScript& script) {
  InputScriptWriter writer;
  std::string text = writer.Begin();
  for (const InputRun& run : script.runs()) text += writer.Add(run.frame, run.count);
  return text + writer.Finish();
}

}  // namespace cw

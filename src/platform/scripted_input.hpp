#pragma once
// Input for headless runs: a list of frames, or a function of the frame number.
#include <functional>
#include <vector>

#include "platform/input.hpp"

namespace cw {

class ScriptedInput {
 public:
  using Script = std::function<InputFrame(int frame)>;

  // No input at all.
  ScriptedInput() = default;
  // Frame i plays frames[i]; after the list ends nothing is held.
  explicit ScriptedInput(std::vector<InputFrame> frames);
  explicit ScriptedInput(Script script);

  // The input of frame `frame` (0 is the first scripted frame), with the standard key axes
  // and the desktop control keys applied as the window backend applies them.
  InputFrame FrameAt(int frame) const;

 private:
  Script script_;
};

}  // namespace cw

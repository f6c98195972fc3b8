/*
 * Turns a frame number into input through one stored function, whichever constructor supplied it,
 * then adds key axes and mirrored controls to the raw result.
 */
#include "platform/scripted_input.hpp"

#include <utility>

#include "platform/input_axes.hpp"
#include "platform/ui/control_bindings.hpp"

namespace cw {

ScriptedInput::ScriptedInput(std::vector<InputFrame> frames)
    : script_([list = std::move(frames)](int frame) {
        if (frame < 0 || static_cast<std::size_t>(frame) >= list.size()) return InputFrame{};
        return list[static_cast<std::size_t>(frame)];
      }) {}

ScriptedInput::ScriptedInput(Script script) : script_(std::move(script)) {}

InputFrame ScriptedInput::FrameAt(int frame) const {
  // An empty std::function throws when called, hence the test.
  InputFrame input = script_ ? script_(frame) : InputFrame{};
  ApplyKeyAxes(input);
  MirrorDesktopControls(input);
  return input;
}

}  // namespace cw

/*
 * Lets desktop keys and the locked mouse act as on-screen controls by writing into the same input
 * frame. It only adds, so buttons already set there stay set.
 */
#include "platform/ui/control_bindings.hpp"

#include <algorithm>

#include "platform/input_axes.hpp"

namespace cw {

const std::vector<KeyButton>& DesktopButtonKeys() {
  static const std::vector<KeyButton> table = {
      {ControlNames::Jump, {Key::Space}},
      {ControlNames::Sprint, {Key::LeftShift}},
      {ControlNames::Dush, {Key::LeftControl, Key::Q}},
      {ControlNames::ThirdPerson, {Key::V, Key::F5}},
  };
  return table;
}

void MirrorDesktopControls(InputFrame& frame, const std::vector<KeyButton>& table) {
  for (const KeyButton& entry : table) {
    // One held key of several is enough.
    if (std::any_of(entry.keys.begin(), entry.keys.end(), [&frame](Key k) { return frame.held(k); })) {
      frame.buttons.insert(entry.button);
    }
    if (std::any_of(entry.keys.begin(), entry.keys.end(),
                    [&frame](Key k) { return frame.pressedKeys.test(static_cast<std::size_t>(k)); })) {
      frame.pressedButtons.insert(entry.button);
    }
  }
  // Motion is added to what the look axes already hold, so running this twice on one frame would
  // double it.
  if (frame.pointerLocked) {
    frame.axes[ControlNames::LookX] += frame.axis(AxisNames::MouseX);
    frame.axes[ControlNames::LookY] += frame.axis(AxisNames::MouseY);
  }
}

}  // namespace cw

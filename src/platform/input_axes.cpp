/*
 * Merges held keys into the axis values of an InputFrame. DefaultKeyAxes builds its table once, on
 * the first call, and ApplyKeyAxes writes one entry for each axis passed in.
 */
#include "platform/input_axes.hpp"

#include <algorithm>
#include <cmath>

namespace cw {

const std::vector<KeyAxis>& DefaultKeyAxes() {
  static const std::vector<KeyAxis> axes = {
      {AxisNames::Horizontal, {Key::A, Key::LeftArrow}, {Key::D, Key::RightArrow}},
      {AxisNames::Vertical, {Key::S, Key::DownArrow}, {Key::W, Key::UpArrow}},
  };
  return axes;
}

void ApplyKeyAxes(InputFrame& frame, const std::vector<KeyAxis>& axes) {
  auto anyHeld = [&frame](const std::vector<Key>& keys) {
    return std::any_of(keys.begin(), keys.end(), [&frame](Key k) { return frame.held(k); });
  };
  for (const auto& axis : axes) {
    const float fromKeys = (anyHeld(axis.positive) ? 1.0f : 0.0f) - (anyHeld(axis.negative) ? 1.0f : 0.0f);
    const float existing = frame.axis(axis.name);
    // A tie keeps the existing value: with -1 in the frame and D held, the result stays -1.
    frame.axes[axis.name] = std::fabs(fromKeys) > std::fabs(existing) ? fromKeys : existing;
  }
}

}  // namespace cw

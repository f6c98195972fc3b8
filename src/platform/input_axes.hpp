#pragma once
// The names of the standard axes and the keys that drive them. Both the window backend and
// headless scripts run ApplyKeyAxes, so holding W means the same thing in either.
#include <vector>

#include "platform/input.hpp"

namespace cw {

namespace AxisNames {
inline constexpr const char* Horizontal = "Horizontal";
inline constexpr const char* Vertical = "Vertical";
inline constexpr const char* MouseX = "Mouse X";
inline constexpr const char* MouseY = "Mouse Y";
inline constexpr const char* MouseScrollWheel = "Mouse ScrollWheel";
}  // namespace AxisNames

struct KeyAxis {
  const char* name;
  std::vector<Key> negative;
  std::vector<Key> positive;
};

// Horizontal: A/Left negative, D/Right positive. Vertical: S/Down negative, W/Up positive.
const std::vector<KeyAxis>& DefaultKeyAxes();

// Sets each axis from the keys held: +1, -1, or 0 when both or neither side is held. A value
// already in the frame (an on-screen stick) is kept when it is the stronger of the two.
void ApplyKeyAxes(InputFrame& frame, const std::vector<KeyAxis>& axes = DefaultKeyAxes());

}  // namespace cw

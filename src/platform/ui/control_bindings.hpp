#pragma once
// The names the play characters read from the on-screen control set, and the desktop keys
// that stand in for its buttons. The window's event pump and headless scripts both run
// MirrorDesktopControls, so a key held in a test means what it means in the window.
#include <vector>

#include "platform/input.hpp"
#include "platform/input_axes.hpp"

namespace cw {

namespace ControlNames {
// The stick drives the same axes as the movement keys.
inline constexpr const char* Horizontal = AxisNames::Horizontal;
inline constexpr const char* Vertical = AxisNames::Vertical;
inline constexpr const char* LookX = "Axis X";
inline constexpr const char* LookY = "Axis Y";
inline constexpr const char* Jump = "Jump";
inline constexpr const char* Dush = "Dush";
inline constexpr const char* Sprint = "Sprint";
inline constexpr const char* ThirdPerson = "ThirdPerson";
}  // namespace ControlNames

// Look axes per pixel of drag, for the look pad and for the locked mouse alike. It equals the
// event pump's "Mouse X"/"Mouse Y" scale, so the mirror copies those axes unchanged.
inline constexpr float LOOK_AXIS_PER_PIXEL = 0.1f;

struct KeyButton {
  const char* button;
  std::vector<Key> keys;
};

// Space "Jump"; Left Shift "Sprint"; Left Control or Q "Dush" (Q for keyboards where Control
// sits awkwardly under the little finger); V or F5 "ThirdPerson".
const std::vector<KeyButton>& DesktopButtonKeys();

// Holds each button whose key is held, and while the pointer is locked adds the mouse motion
// ("Mouse X", "Mouse Y") to the look axes "Axis X" and "Axis Y".
void MirrorDesktopControls(InputFrame& frame, const std::vector<KeyButton>& table = DesktopButtonKeys());

}  // namespace cw

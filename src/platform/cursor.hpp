#pragma once
// The pointer state the game asks for; the window backend applies it each frame.
namespace cw {

struct Cursor {
  // Locked: hidden, and the mouse only turns the view.
  bool locked = false;
};

}  // namespace cw

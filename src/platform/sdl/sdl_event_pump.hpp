#pragma once
// Turns the window's events into one InputFrame per frame. Keys and mouse buttons are held
// from their press to their release (all released when the window loses focus), and every
// press is noted in the frame it happened in, so a quick tap is not lost; mouse motion
// and the wheel are summed over the frame into the axes "Mouse X", "Mouse Y" (up positive)
// and "Mouse ScrollWheel", 0.1 per pixel or wheel notch; the key axes come from ApplyKeyAxes
// and the on-screen control keys from MirrorDesktopControls. The wheel also arrives whole as
// the frame's scrollDelta. Key presses (repeats too), the text the system composes while a
// text field asks for it (see ui/text_entry.hpp) and, then, Control+V's clipboard text make up
// the frame's typing. Fingers are touches with small ids of their own (one that touches and
// lifts between two frames is the frame's tapped touch); the mouse events the system makes up
// from touches are ignored.
#include <bitset>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input.hpp"
#include "platform/sdl/sdl_window.hpp"

union SDL_Event;

namespace cw::sdl {

class SdlEventPump {
 public:
  static constexpr float MOUSE_AXIS_SCALE = 0.1f;

  explicit SdlEventPump(const SdlWindow& window) : window_(window) {}

  // Reads every pending event into the frame's input.
  InputFrame Poll() { return Complete(PollDevices()); }
  // The same without the key axes and control keys derived from the keys: what the devices
  // themselves report, and what an input script records.
  InputFrame PollDevices();
  // Derives the key axes and control keys, as ScriptedInput does for a script's frames.
  static InputFrame Complete(InputFrame devices);
  // The window was closed or the system asked the program to end.
  bool quitRequested() const { return quit_; }
  // Whether the window has the focus, when that changed since the last call; nothing otherwise.
  std::optional<bool> TakeFocusChange();

 private:
  void handle(const SDL_Event& event, glm::vec2& motion, float& wheel);
  glm::vec2 toScreenPoint(int x, int y) const;

  const SdlWindow& window_;
  std::bitset<kKeyCount> keys_;
  std::bitset<kMouseButtonCount> buttons_;
  std::bitset<kKeyCount> pressedKeys_;
  std::bitset<kMouseButtonCount> pressedButtons_;
  glm::vec2 mousePosition_{0.0f};
  glm::vec2 scroll_{0.0f};
  std::vector<TypedInput> typing_;
  std::map<std::int64_t, TouchPoint> fingers_;
  // Fingers down since the last frame was read, and those of them already lifted again.
  std::set<std::int64_t> freshFingers_;
  std::vector<TouchPoint> tappedTouches_;
  int nextTouchId_ = 0;
  bool quit_ = false;
  // A new window starts with the focus, so the first gain it reports is no change.
  bool focused_ = true;
  bool reportedFocus_ = true;
};

}  // namespace cw::sdl

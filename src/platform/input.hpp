#pragma once
// Input as the game reads it. A backend (the SDL window, or a script in headless runs)
// describes each frame completely in an InputFrame; Input keeps it and the frame before,
// so "down" and "up" are the edges between the two; a press within a frame is a down too,
// and when let go before the frame ended, an up in the next.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

namespace cw {

enum class Key : std::uint8_t {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Space, Return, Escape, Tab, Backspace, Delete,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  Home, End,
  Count
};

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);
// 0 left, 1 right, 2 middle, then extra buttons.
inline constexpr int kMouseButtonCount = 5;

// A finger on the screen, in drawable pixels from the bottom-left corner like mousePosition.
// The id stays the same from the finger's touch to its lift.
struct TouchPoint {
  int id = 0;
  glm::vec2 position{0.0f};

  bool operator==(const TouchPoint&) const = default;
};

// One step of typing, in the order it happened: text the system composed from the keyboard
// (in the player's layout and language, a paste included), or a key pressed. Text fields read
// these rather than the held keys, so a held Backspace repeats and "ab" typed within one frame
// keeps its order.
struct TypedInput {
  std::string text;      // UTF-8; empty for a key press
  Key key = Key::Count;  // Count for text

  bool operator==(const TypedInput&) const = default;
};

struct InputFrame {
  std::bitset<kKeyCount> keys;
  std::bitset<kMouseButtonCount> mouseButtons;
  glm::vec2 mousePosition{0.0f};
  // Named axes ("Horizontal", "Mouse X", ...) and the virtual buttons held ("Jump", "Save").
  std::map<std::string, float, std::less<>> axes;
  std::set<std::string, std::less<>> buttons;
  // The fingers down in this frame.
  std::vector<TouchPoint> touches;
  // Locked, the mouse only turns the view and is no pointer for the interface.
  bool pointerLocked = false;
  // Wheel notches turned in this frame: x to the right, y away from the player.
  glm::vec2 scrollDelta{0.0f};
  // The frame's typing, with every key press (auto-repeats too) in between.
  std::vector<TypedInput> typing;
  // What went down during the frame, whether still held at its end or not: a tap let go
  // before the frame ends is found here alone, and still counts as a press.
  std::bitset<kKeyCount> pressedKeys;
  std::bitset<kMouseButtonCount> pressedMouseButtons;
  std::set<std::string, std::less<>> pressedButtons;
  // Fingers that touched and lifted within the frame, where they touched: they are in no
  // frame's touches, and the interface presses and clicks there as for a quick click.
  std::vector<TouchPoint> tappedTouches;

  // Builders, so a script reads as the input it describes.
  InputFrame& Hold(Key key);
  InputFrame& HoldMouseButton(int button);
  InputFrame& HoldButton(std::string name);
  InputFrame& SetAxis(std::string name, float value);
  InputFrame& SetMousePosition(glm::vec2 position);
  InputFrame& Touch(int id, glm::vec2 position);
  InputFrame& Scroll(glm::vec2 notches);
  // Text typed in this frame.
  InputFrame& Type(std::string text);
  // The key held in this frame and pressed once in its typing.
  InputFrame& PressKey(Key key);
  // Pressed and let go within this frame.
  InputFrame& Tap(Key key);
  InputFrame& TapMouseButton(int button);
  InputFrame& TapButton(std::string name);
  InputFrame& TapTouch(int id, glm::vec2 position);

  bool held(Key key) const { return key < Key::Count && keys.test(static_cast<std::size_t>(key)); }
  float axis(std::string_view name) const;

  bool operator==(const InputFrame&) const = default;
};

class Input {
 public:
  // Filters complete each frame before it is kept, in the order added: the on-screen
  // controls add their axes and held buttons here, so their edges come out as the keys' do.
  using FrameFilter = std::function<void(InputFrame&)>;
  int AddFrameFilter(FrameFilter filter);
  void RemoveFrameFilter(int id);

  void BeginFrame(const InputFrame& frame);

  bool GetKey(Key key) const;
  bool GetKeyDown(Key key) const;
  bool GetKeyUp(Key key) const;
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  glm::vec2 mousePosition() const { return current_.mousePosition; }
  // Axis values arrive final from the backend (keys as -1/0/1, a stick as its deflection,
  // the mouse as its motion), so both read the same value; an unknown axis reads 0.
  float GetAxis(std::string_view name) const { return current_.axis(name); }
  float GetAxisRaw(std::string_view name) const { return current_.axis(name); }
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;

  const InputFrame& current() const { return current_; }

 private:
  InputFrame current_;
  InputFrame previous_;
  std::vector<std::pair<int, FrameFilter>> filters_;
  int nextFilterId_ = 1;
};

}  // namespace cw

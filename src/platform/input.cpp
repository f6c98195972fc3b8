/*
 * Builds input frames and answers questions about them by comparing the current frame with the one
 * before. BeginFrame shifts the frames and lets the filters edit the new one, so it must run once
 * per frame before the getters are asked. Held state comes from the current frame alone; down and
 * up also use the pressed sets, which record presses too short to be held at a frame's end.
 */
#include "platform/input.hpp"

namespace cw {
namespace {

bool validButton(int button) { return button >= 0 && button < kMouseButtonCount; }

// The sets' transparent comparison lets a string_view be looked up without building a string.
bool held(const std::set<std::string, std::less<>>& buttons, std::string_view name) {
  return buttons.find(name) != buttons.end();
}

}  // namespace

InputFrame& InputFrame::Hold(Key key) {
  // Key::Count is not a key, and setting its bit would make the bitset throw.
  if (key < Key::Count) keys.set(static_cast<std::size_t>(key));
  return *this;
}

InputFrame& InputFrame::HoldMouseButton(int button) {
  if (validButton(button)) mouseButtons.set(static_cast<std::size_t>(button));
  return *this;
}

InputFrame& InputFrame::HoldButton(std::string name) {
  buttons.insert(std::move(name));
  return *this;
}

InputFrame& InputFrame::SetAxis(std::string name, float value) {
  axes[std::move(name)] = value;
  return *this;
}

InputFrame& InputFrame::SetMousePosition(glm::vec2 position) {
  mousePosition = position;
  return *this;
}

InputFrame& InputFrame::Touch(int id, glm::vec2 position) {
  touches.push_back({id, position});
  return *this;
}

InputFrame& InputFrame::Scroll(glm::vec2 notches) {
  // Adds up, unlike SetAxis, which replaces: two scrolls of (0, 1) give (0, 2).
  scrollDelta += notches;
  return *this;
}

InputFrame& InputFrame::Type(std::string text) {
  typing.push_back({std::move(text), Key::Count});
  return *this;
}

// Marks the key as held but not in pressedKeys, so GetKeyDown reports it only if the previous
// frame did not hold it.
InputFrame& InputFrame::PressKey(Key key) {
  if (key >= Key::Count) return *this;
  Hold(key);
  typing.push_back({std::string(), key});
  return *this;
}

// Leaves keys alone: with just a tap, GetKey stays false while GetKeyDown is true in this frame
// and GetKeyUp in the next.
InputFrame& InputFrame::Tap(Key key) {
  if (key < Key::Count) pressedKeys.set(static_cast<std::size_t>(key));
  return *this;
}

InputFrame& InputFrame::TapMouseButton(int button) {
  if (validButton(button)) pressedMouseButtons.set(static_cast<std::size_t>(button));
  return *this;
}

InputFrame& InputFrame::TapButton(std::string name) {
  pressedButtons.insert(std::move(name));
  return *this;
}

InputFrame& InputFrame::TapTouch(int id, glm::vec2 position) {
  tappedTouches.push_back({id, position});
  return *this;
}

float InputFrame::axis(std::string_view name) const {
  auto it = axes.find(name);
  return it == axes.end() ? 0.0f : it->second;
}

int Input::AddFrameFilter(FrameFilter filter) {
  // Ids count up and are not reused, so removing with an old id cannot hit a newer filter.
  filters_.emplace_back(nextFilterId_, std::move(filter));
  return nextFilterId_++;
}

void Input::RemoveFrameFilter(int id) {
  std::erase_if(filters_, [id](const auto& entry) { return entry.first == id; });
}

void Input::BeginFrame(const InputFrame& frame) {
  previous_ = std::move(current_);
  current_ = frame;
  // A copy, so a filter that adds or removes filters does not disturb this loop.
  const auto filters = filters_;
  // Filters edit the stored frame, so what they add also becomes part of previous_ next time and
  // gets its edges there.
  for (const auto& [id, filter] : filters) filter(current_);
}

bool Input::GetKey(Key key) const { return current_.held(key); }
bool Input::GetKeyDown(Key key) const {
  if (key >= Key::Count) return false;
  const auto k = static_cast<std::size_t>(key);
  // The pressed bit also catches a key let go and pressed again within one frame, where both
  // frames show it held.
  return current_.pressedKeys.test(k) || (current_.keys.test(k) && !previous_.keys.test(k));
}
bool Input::GetKeyUp(Key key) const {
  if (key >= Key::Count) return false;
  const auto k = static_cast<std::size_t>(key);
  // A key tapped in frame 5 is up in frame 6. If it is held in frame 6, the up waits until a frame
  // without it.
  return !current_.keys.test(k) && (previous_.keys.test(k) || previous_.pressedKeys.test(k));
}

bool Input::GetMouseButton(int button) const {
  return validButton(button) && current_.mouseButtons.test(static_cast<std::size_t>(button));
}
bool Input::GetMouseButtonDown(int button) const {
  // Buttons outside 0 to 4 read as not pressed and never reach the bitset, whose test would throw.
  if (!validButton(button)) return false;
  const auto b = static_cast<std::size_t>(button);
  return current_.pressedMouseButtons.test(b) || (current_.mouseButtons.test(b) && !previous_.mouseButtons.test(b));
}
bool Input::GetMouseButtonUp(int button) const {
  if (!validButton(button)) return false;
  const auto b = static_cast<std::size_t>(button);
  return !current_.mouseButtons.test(b) && (previous_.mouseButtons.test(b) || previous_.pressedMouseButtons.test(b));
}

bool Input::GetButton(std::string_view name) const { return held(current_.buttons, name); }
bool Input::GetButtonDown(std::string_view name) const {
  return held(current_.pressedButtons, name) || (held(current_.buttons, name) && !held(previous_.buttons, name));
}
// Same rule as for keys: a button only tapped in the previous frame gives its up now, unless it is
// held again.
bool Input::GetButtonUp(std::string_view name) const {
  return !held(current_.buttons, name) && (held(previous_.buttons, name) || held(previous_.pressedButtons, name));
}

}  // namespace cw

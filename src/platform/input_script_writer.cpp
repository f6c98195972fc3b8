/*
 * Turns a stream of input frames into script text, one line for each run of equal frames. Add
 * holds back the latest frame with its count and hands out the line of the run before once a
 * different frame comes, so a caller must end with Finish or lose the last run. Mouse and touch
 * words are written against the state of the line before, so the lines only make sense together
 * and in order.
 */
#include <algorithm>

#include "platform/input_script.hpp"
#include "platform/input_script_words.hpp"
#include "platform/key_names.hpp"

namespace cw {

using namespace input_script;

std::string InputScriptWriter::Begin() const { return std::string(INPUT_SCRIPT_HEADER) + "\n"; }

std::string InputScriptWriter::Add(const InputFrame& frame, int count) {
  if (count < 1) return {};
  InputFrame canonical = CanonicalInputFrame(frame);
  if (pendingCount_ > 0 && canonical == pending_) {
    pendingCount_ += count;
    return {};
  }
  // Must run before pending_ is overwritten: it writes out the old run and zeroes the count. With
  // nothing pending it gives an empty string.
  std::string done = Finish();
  pending_ = std::move(canonical);
  pendingCount_ = count;
  return done;
}

std::string InputScriptWriter::Finish() {
  if (pendingCount_ == 0) return {};
  std::string text = line(pending_);
  // A frame without words held for 30 frames becomes "x30" with no space before it; held for one
  // frame it is a bare newline.
  if (pendingCount_ > 1) text += (text.empty() ? "" : " ") + std::string(1, REPEAT_MARK) + std::to_string(pendingCount_);
  pendingCount_ = 0;
  return text + "\n";
}

std::string InputScriptWriter::line(const InputFrame& frame) {
  std::vector<std::string> words;
  for (std::size_t k = 0; k < kKeyCount; ++k) {
    if (frame.keys.test(k)) words.emplace_back(KeyName(static_cast<Key>(k)));
  }
  for (int b = 0; b < kMouseButtonCount; ++b) {
    if (frame.mouseButtons.test(static_cast<std::size_t>(b))) words.push_back(MouseButtonWord(b));
  }
  if (frame.pointerLocked) words.emplace_back(LOCKED_WORD);
  // Always quoted, so a button can never be taken for a key.
  for (const std::string& button : frame.buttons) words.push_back(QuoteName(button));
  for (const auto& [name, value] : frame.axes) words.push_back(AxisNameWord(name) + "=" + FormatNumber(value));
  if (frame.mousePosition != writtenMouse_) words.push_back(std::string(MOUSE_AT) + FormatPoint(frame.mousePosition));

  auto has = [](const std::vector<TouchPoint>& touches, int id) {
    return std::any_of(touches.begin(), touches.end(), [id](const TouchPoint& t) { return t.id == id; });
  };
  for (const TouchPoint& before : previousTouches_) {
    // Ups come from the previous line's touches, since a lifted finger is simply absent from the
    // new frame and has no position to write.
    if (!has(frame.touches, before.id)) words.push_back(std::string(TOUCH_WORD) + std::to_string(before.id) + ":" + std::string(UP_PHASE));
  }
  for (const TouchPoint& touch : frame.touches) {
    const std::string_view phase = has(previousTouches_, touch.id) ? MOVE_PHASE : DOWN_PHASE;
    words.push_back(std::string(TOUCH_WORD) + std::to_string(touch.id) + ":" + std::string(phase) + "@" + FormatPoint(touch.position));
  }
  writtenMouse_ = frame.mousePosition;
  previousTouches_ = frame.touches;

  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

}  // namespace cw

/*
 * Converts single words of an input script to and from text: repeat counts, mouse buttons,
 * numbers, points and names. The parsing functions return nullopt on text that does not match in
 * full, which lets a caller try one reading after another. QuoteName and AxisNameWord write names
 * in a form the reader takes back.
 */
#include "platform/input_script_words.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/input.hpp"

namespace cw::input_script {
namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

std::string hexEscape(unsigned char c) {
  // Room for the backslash, the x, two digits and the closing zero.
  char buffer[5];
  std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
  return buffer;
}

}  // namespace

bool IsBareName(std::string_view word) {
  if (word.empty() || !isLetter(word.front())) return false;
  for (char c : word) {
    if (!isLetter(c) && !isDigit(c)) return false;
  }
  return true;
}

std::optional<int> MouseButtonOfWord(std::string_view word) {
  // One digit after the word, so Mouse0 may match and Mouse10 cannot.
  if (word.size() != MOUSE_BUTTON_WORD.size() + 1 || !word.starts_with(MOUSE_BUTTON_WORD)) return std::nullopt;
  const int button = word.back() - '0';
  if (button < 0 || button >= kMouseButtonCount) return std::nullopt;
  return button;
}

std::string MouseButtonWord(int button) { return std::string(MOUSE_BUTTON_WORD) + std::to_string(button); }

std::optional<long long> RepeatOfWord(std::string_view word) {
  if (word.size() < 2 || word.front() != REPEAT_MARK) return std::nullopt;
  long long count = 0;
  const char* end = word.data() + word.size();
  const auto [at, ec] = std::from_chars(word.data() + 1, end, count);
  // Digits only: "x-3" and "x+3" are no repeats, and a count too large to hold is one anyway.
  if (at != end || !isDigit(word[1])) return std::nullopt;
  // At this point the digits ran to the end, so the word is a repeat; the largest value makes the
  // caller's limit refuse it as too long, not as an unknown key.
  if (ec == std::errc::result_out_of_range) return std::numeric_limits<long long>::max();
  if (ec != std::errc{}) return std::nullopt;
  return count;
}

std::string FormatNumber(float value) {
  char buffer[32];
  // This form of to_chars gives the shortest text that reads back as the same float, so 0.5 stays
  // 0.5.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc{} ? std::string(buffer, end) : std::string("0");
}

std::optional<float> ParseNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // from_chars takes no '+'; people write it, so it is allowed here.
  if (text.front() == '+') text.remove_prefix(1);
  float value = 0.0f;
  const char* end = text.data() + text.size();
  const auto [at, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be used up and finite, so 1.5px, inf and nan are refused.
  if (ec != std::errc{} || at != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string FormatPoint(glm::vec2 point) { return FormatNumber(point.x) + "," + FormatNumber(point.y); }

std::optional<glm::vec2> ParsePoint(std::string_view text) {
  const auto comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto x = ParseNumber(text.substr(0, comma));
  const auto y = ParseNumber(text.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return glm::vec2(*x, *y);
}

std::string QuoteName(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (isControl(static_cast<unsigned char>(c))) {
      out += hexEscape(static_cast<unsigned char>(c));
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string AxisNameWord(std::string_view name) {
  // A bare name starting with the touch word is quoted, since touch0=1 would be read as a touch.
  return IsBareName(name) && !name.starts_with(TOUCH_WORD) ? std::string(name) : QuoteName(name);
}

std::string Shown(std::string_view text) {
  constexpr std::size_t kLongest = 40;
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < kLongest; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Bytes from 0x80 up are escaped too, so a cut after 40 bytes cannot leave half a UTF-8
    // character in the message.
    out += c < 0x80 && !isControl(c) ? std::string(1, static_cast<char>(c)) : hexEscape(c);
  }
  if (text.size() > kLongest) out += "...";
  return out;
}

}  // namespace cw::input_script

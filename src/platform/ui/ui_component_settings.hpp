#pragma once
// The settings of one component of a layout-file element ({"size": "title", "color": "text"}),
// read with fallbacks for what is left out. Colours and text sizes may name a theme role. The
// first problem is kept, naming the field; a wrong value reads as its fallback.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/json/json_value.hpp"

namespace cw {

class UiTheme;

class UiComponentSettings {
 public:
  // prefix leads every message ("outline." for a nested object).
  UiComponentSettings(JsonValue value, const UiTheme& theme, std::string prefix = {});

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  void fail(const std::string& message);
  const UiTheme& theme() const { return theme_; }

  bool has(std::string_view key) const { return value_.has(key); }
  // Any other key is a problem, so a misspelt field never goes unnoticed.
  void allowOnly(std::initializer_list<std::string_view> keys);

  bool flag(std::string_view key, bool fallback);
  float number(std::string_view key, float fallback, float min, float max);
  int integer(std::string_view key, int fallback, int min, int max);
  std::string text(std::string_view key, std::string fallback = {});
  glm::vec2 vec2(std::string_view key, glm::vec2 fallback);
  // Four numbers, each in min..max.
  glm::vec4 vec4(std::string_view key, glm::vec4 fallback, float min, float max);
  // A theme colour role or [r, g, b, a] in 0..1.
  glm::vec4 color(std::string_view key, glm::vec4 fallback);
  // A theme text size role or a number.
  float textSize(std::string_view key, float fallback);
  // One of the names.
  template <class E>
  E choice(std::string_view key, E fallback, std::initializer_list<std::pair<std::string_view, E>> names) {
    if (!has(key)) return fallback;
    const auto name = value_[key].as<std::string>();
    for (const auto& [n, e] : names) {
      if (name && *name == n) return e;
    }
    std::string list;
    for (const auto& entry : names) list += (list.empty() ? "" : ", ") + std::string(entry.first);
    fail(quoted(key) + " must be one of " + list);
    return fallback;
  }
  // The settings of a nested object, whose problems come back to this one through adopt().
  UiComponentSettings nested(std::string_view key) const;
  void adopt(const UiComponentSettings& nestedSettings);

 private:
  std::string quoted(std::string_view key) const { return "\"" + prefix_ + std::string(key) + "\""; }

  JsonValue value_;
  const UiTheme& theme_;
  std::string prefix_;
  std::string error_;
};

}  // namespace cw

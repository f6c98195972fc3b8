/*
 * Reads typed settings from one JSON object. Each reader returns the fallback for a missing key,
 * and for a wrong value also records a message through fail. Reading therefore carries on after a
 * problem, and the caller checks ok() at the end. A nested object gets a reader of its own, whose
 * error reaches the outer one only through adopt().
 */
#include "platform/ui/ui_component_settings.hpp"

#include <cmath>
#include <sstream>

#include "platform/ui/ui_theme.hpp"

namespace cw {
namespace {

// "0..1", not "0.000000..1.000000".
std::string show(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

}  // namespace

UiComponentSettings::UiComponentSettings(JsonValue value, const UiTheme& theme, std::string prefix)
    : value_(std::move(value)), theme_(theme), prefix_(std::move(prefix)) {
  // A missing value is no problem: the readers then give their fallbacks. The message drops the
  // prefix's closing dot, so "outline." is reported as "outline".
  if (value_.exists() && !value_.isObject()) {
    fail(prefix_.empty() ? "settings must be an object" : "\"" + prefix_.substr(0, prefix_.size() - 1) + "\" must be an object");
  }
}

void UiComponentSettings::fail(const std::string& message) {
  // Later messages are dropped, so the order of the reads decides which problem is reported.
  if (error_.empty()) error_ = message;
}

void UiComponentSettings::allowOnly(std::initializer_list<std::string_view> keys) {
  for (const auto& [key, value] : value_.members()) {
    bool known = false;
    for (auto k : keys) known = known || key == k;
    if (!known) fail("unknown field " + quoted(key));
  }
}

bool UiComponentSettings::flag(std::string_view key, bool fallback) {
  if (!has(key)) return fallback;
  const auto b = value_[key].as<bool>();
  if (!b) {
    fail(quoted(key) + " must be true or false");
    return fallback;
  }
  return *b;
}

float UiComponentSettings::number(std::string_view key, float fallback, float min, float max) {
  if (!has(key)) return fallback;
  const auto d = value_[key].as<double>();
  // Both ends of the range are allowed. The range is tested on the double, before narrowing to
  // float.
  if (!d || !std::isfinite(*d) || *d < min || *d > max) {
    fail(quoted(key) + " must be a number in " + show(min) + ".." + show(max));
    return fallback;
  }
  return static_cast<float>(*d);
}

int UiComponentSettings::integer(std::string_view key, int fallback, int min, int max) {
  if (!has(key)) return fallback;
  const auto n = value_[key].as<int>();
  if (!n || *n < min || *n > max) {
    fail(quoted(key) + " must be a whole number in " + std::to_string(min) + ".." + std::to_string(max));
    return fallback;
  }
  return *n;
}

std::string UiComponentSettings::text(std::string_view key, std::string fallback) {
  if (!has(key)) return fallback;
  auto s = value_[key].as<std::string>();
  if (!s) {
    fail(quoted(key) + " must be a string");
    return fallback;
  }
  return *s;
}

glm::vec2 UiComponentSettings::vec2(std::string_view key, glm::vec2 fallback) {
  if (!has(key)) return fallback;
  const auto v = value_[key].as<glm::vec2>();
  // The size limit of a million either way is not spelled out in the message.
  if (!v || !std::isfinite(v->x) || !std::isfinite(v->y) || std::fabs(v->x) > 1e6f || std::fabs(v->y) > 1e6f) {
    fail(quoted(key) + " must be [x, y]");
    return fallback;
  }
  return *v;
}

glm::vec4 UiComponentSettings::vec4(std::string_view key, glm::vec4 fallback, float min, float max) {
  if (!has(key)) return fallback;
  const auto v = value_[key].as<glm::vec4>();
  // Tested first because the loop reads the vector only while inRange holds; a failed read must
  // not be dereferenced.
  bool inRange = v.ok();
  for (int i = 0; inRange && i < 4; ++i) inRange = std::isfinite((*v)[i]) && (*v)[i] >= min && (*v)[i] <= max;
  if (!inRange) {
    fail(quoted(key) + " must be 4 numbers in " + show(min) + ".." + show(max));
    return fallback;
  }
  return *v;
}

glm::vec4 UiComponentSettings::color(std::string_view key, glm::vec4 fallback) {
  if (!has(key)) return fallback;
  const JsonValue v = value_[key];
  // A string is taken as a role name, so an unknown one fails here and is not tried as numbers.
  if (const auto role = v.as<std::string>()) {
    if (const auto c = theme_.color(*role)) return *c;
    fail(quoted(key) + ": the theme has no colour \"" + *role + "\"");
    return fallback;
  }
  const auto c = v.as<glm::vec4>();
  bool inRange = c.ok();
  for (int i = 0; inRange && i < 4; ++i) inRange = std::isfinite((*c)[i]) && (*c)[i] >= 0.0f && (*c)[i] <= 1.0f;
  if (!inRange) {
    fail(quoted(key) + " must be a theme colour or [r, g, b, a] in 0..1");
    return fallback;
  }
  return *c;
}

float UiComponentSettings::textSize(std::string_view key, float fallback) {
  if (!has(key)) return fallback;
  if (const auto role = value_[key].as<std::string>()) {
    if (const auto size = theme_.textSize(*role)) return *size;
    fail(quoted(key) + ": the theme has no text size \"" + *role + "\"");
    return fallback;
  }
  // Anything but a string goes through number, which reports a wrong type or a size outside
  // 1..500.
  return number(key, fallback, 1.0f, 500.0f);
}

UiComponentSettings UiComponentSettings::nested(std::string_view key) const {
  // Prefixes add up: key "shadow" inside "outline." gives "outline.shadow.", so messages name the
  // full path. The inner reader refers to the same theme, which must outlive both.
  UiComponentSettings inner(value_[key], theme_, prefix_ + std::string(key) + ".");
  return inner;
}

void UiComponentSettings::adopt(const UiComponentSettings& nestedSettings) {
  // Goes through fail, so an earlier problem of the outer object is kept over the nested one.
  if (!nestedSettings.ok()) fail(nestedSettings.error());
}

}  // namespace cw

/*
 * Reads the fields of one object and gathers at most one error instead of throwing. The getters
 * fetch through field(), which reports an absent key, and then check type and range themselves.
 * Since a failed getter still returns something, a caller can read all fields in a row and check
 * ok() once, before it uses the results.
 */
#include "platform/json/json_object_reader.hpp"

#include <cmath>
#include <cstdint>

namespace cw {

namespace {

std::string inQuotes(std::string_view key) { return "\"" + std::string(key) + "\""; }

// Elements are stored as they pass, so a failure can leave out half filled: [1, "a"] sets the
// first to 1 and keeps the caller's 0 in the second. The result then counts for nothing, as the
// getter records an error.
template <int N>
bool readCoordinates(const JsonValue& v, float (&out)[N]) {
  if (!v.isArray() || v.size() != N) return false;
  for (int i = 0; i < N; ++i) {
    auto d = v[static_cast<std::size_t>(i)].as<double>();
    if (!d || !std::isfinite(*d) || std::fabs(*d) > 1e6) return false;
    out[i] = static_cast<float>(*d);
  }
  return true;
}

}  // namespace

JsonObjectReader::JsonObjectReader(const JsonValue& value) : value_(value) {
  // Recorded here once, which is why field() can return a missing value for a non-object without a
  // message of its own.
  if (!value_.isObject()) fail("must be an object");
}

void JsonObjectReader::fail(const std::string& message) {
  // Later problems are dropped because they often follow from the first.
  if (error_.empty()) error_ = value_.where() + ": " + message;
}

bool JsonObjectReader::has(std::string_view key) const { return value_.has(key); }

void JsonObjectReader::allowOnly(std::initializer_list<std::string_view> keys) {
  // Members come in byte order of their keys, so with two unknown fields the error names the one
  // that sorts first, not the one written first.
  for (const auto& [key, value] : value_.members()) {
    bool known = false;
    for (auto k : keys) known = known || key == k;
    if (!known) fail("unknown field " + inQuotes(key));
  }
}

JsonValue JsonObjectReader::field(std::string_view key) {
  if (!value_.isObject()) return {};
  JsonValue v = value_[key];
  // A key whose value is null does exist, so it passes here and fails the getter's type check
  // instead.
  if (!v.exists()) fail("missing field " + inQuotes(key));
  return v;
}

std::string JsonObjectReader::text(std::string_view key, bool allowEmpty) {
  const JsonValue v = field(key);
  if (!v.exists()) return {};
  auto s = v.as<std::string>();
  if (!s) {
    fail(inQuotes(key) + " must be a string");
    return {};
  }
  if (s->empty() && !allowEmpty) fail(inQuotes(key) + " must not be empty");
  return *s;
}

bool JsonObjectReader::flag(std::string_view key) {
  const JsonValue v = field(key);
  if (!v.exists()) return false;
  auto b = v.as<bool>();
  if (!b) {
    fail(inQuotes(key) + " must be true or false");
    return false;
  }
  return *b;
}

int JsonObjectReader::integer(std::string_view key, int min, int max) {
  const JsonValue v = field(key);
  if (!v.exists()) return 0;
  // Goes by how the number is written: 3.0 is refused although its value is whole.
  if (!v.isInteger()) {
    fail(inQuotes(key) + " must be a whole number");
    return 0;
  }
  // Past the 64-bit range counts as out of range like any other too-large number.
  auto n = v.as<std::int64_t>();
  if (!n || *n < min || *n > max) {
    fail(inQuotes(key) + " must lie in " + std::to_string(min) + ".." + std::to_string(max));
    return 0;
  }
  return static_cast<int>(*n);
}

float JsonObjectReader::number(std::string_view key, float min, float max) {
  const JsonValue v = field(key);
  if (!v.exists()) return 0.0f;
  auto d = v.as<double>();
  if (!d) {
    fail(inQuotes(key) + " must be a number");
    return 0.0f;
  }
  // Compared as double, before narrowing, so a value just past max cannot round down to it and
  // slip through.
  if (!std::isfinite(*d) || *d < min || *d > max) {
    fail(inQuotes(key) + " must lie in " + std::to_string(min) + ".." + std::to_string(max));
    return 0.0f;
  }
  return static_cast<float>(*d);
}

glm::vec2 JsonObjectReader::vec2(std::string_view key) {
  const JsonValue v = field(key);
  float c[2] = {0, 0};
  if (v.exists() && !readCoordinates<2>(v, c)) fail(inQuotes(key) + " must be an array of 2 numbers within +-1e6");
  return {c[0], c[1]};
}

glm::vec3 JsonObjectReader::vec3(std::string_view key) {
  const JsonValue v = field(key);
  float c[3] = {0, 0, 0};
  if (v.exists() && !readCoordinates<3>(v, c)) fail(inQuotes(key) + " must be an array of 3 numbers within +-1e6");
  return {c[0], c[1], c[2]};
}

JsonValue JsonObjectReader::array(std::string_view key, std::size_t maxSize) {
  const JsonValue v = field(key);
  if (!v.exists()) return {};
  if (!v.isArray()) {
    fail(inQuotes(key) + " must be an array");
    return {};
  }
  // A list that is too long is refused whole, not cut: 5 entries with a maxSize of 4 yield a
  // missing value.
  if (v.size() > maxSize) {
    fail(inQuotes(key) + " has " + std::to_string(v.size()) + " entries, at most " + std::to_string(maxSize) +
         " allowed");
    return {};
  }
  return v;
}

JsonValue JsonObjectReader::object(std::string_view key) {
  const JsonValue v = field(key);
  if (v.exists() && !v.isObject()) {
    fail(inQuotes(key) + " must be an object");
    return {};
  }
  return v;
}

}  // namespace cw

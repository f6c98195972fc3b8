#pragma once
// Strict reading of the fields of one JSON object, for authored data whose every field is
// known: a misspelt, missing or mistyped field is an error, never a silent default.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/json/json_value.hpp"

namespace cw {

// Getters return a neutral value on a problem; the first problem is kept as the error,
// prefixed with where the object sits ("blocks/blocks: blockTypes[3]").
class JsonObjectReader {
 public:
  explicit JsonObjectReader(const JsonValue& value);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  void fail(const std::string& message);

  bool has(std::string_view key) const;
  // Any key outside the list is an error, so that a misspelt field never goes unnoticed.
  void allowOnly(std::initializer_list<std::string_view> keys);

  std::string text(std::string_view key, bool allowEmpty = false);
  bool flag(std::string_view key);
  int integer(std::string_view key, int min, int max);
  float number(std::string_view key, float min, float max);
  // Coordinates within +-1e6.
  glm::vec2 vec2(std::string_view key);
  glm::vec3 vec3(std::string_view key);
  // The array under key, or a missing value (with an error) when it is missing, not an array
  // or too long.
  JsonValue array(std::string_view key, std::size_t maxSize);
  JsonValue object(std::string_view key);

 private:
  JsonValue field(std::string_view key);
  JsonValue value_;
  std::string error_;
};

}  // namespace cw

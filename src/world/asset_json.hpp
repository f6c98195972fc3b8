#pragma once
// Reading authored JSON assets with messages that name the asset and the field at fault.
// Only the loaders include this; the rest of the game sees plain structs.
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "platform/asset_store.hpp"

namespace cw {

// Parses a whole asset; on failure returns nothing and sets error to "<path>: <why>".
std::optional<nlohmann::json> ReadJsonAsset(const AssetStore& assets, const std::string& path,
                                            std::string& error);

// An optional [x, y, z] member: true and out unchanged when absent, false when malformed.
bool ReadOptionalVec3(const nlohmann::json& object, const char* key, glm::vec3& out);

// Reads the fields of one JSON object. Getters return a neutral value on a problem; the first
// problem is kept as the error, prefixed with where the object sits ("blocks/blocks: blockTypes[3]").
class JsonObjectReader {
 public:
  JsonObjectReader(const nlohmann::json& value, std::string where);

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
  glm::vec2 vec2(std::string_view key);
  glm::vec3 vec3(std::string_view key);
  // The array under key, or nothing (with an error) when it is missing, not an array or too long.
  const nlohmann::json* array(std::string_view key, std::size_t maxSize);
  const nlohmann::json* object(std::string_view key);

 private:
  const nlohmann::json* field(std::string_view key);
  const nlohmann::json& value_;
  std::string where_;
  std::string error_;
};

}  // namespace cw

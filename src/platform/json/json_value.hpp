#pragma once
// Read-only JSON documents: the one way the game reads JSON. A value knows where it sits
// ("blocks/blocks: blockTypes[3].textures"), so every message names the file and the field.
// Looking up a key or an index that is not there gives a missing value rather than an error;
// the typed reads decide whether missing is allowed.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/result.hpp"

namespace cw {

class AssetStore;
class JsonValue;

// Parses a whole text; source names it in messages ("<source>: not valid JSON (...)").
// Nesting deeper than MAX_JSON_DEPTH is refused so that no reader recurses without bound.
Result<JsonValue> ParseJson(std::string_view text, std::string source = {});
// A file of at most MAX_JSON_FILE_BYTES, named in messages by its path.
Result<JsonValue> ReadJsonFile(const std::filesystem::path& file);
// A packaged asset of at most MAX_JSON_ASSET_BYTES, named in messages by its asset path.
Result<JsonValue> ReadJsonAsset(const AssetStore& assets, const std::string& assetPath);

inline constexpr int MAX_JSON_DEPTH = 512;
// Authored data files are small; anything far larger is not one of ours.
inline constexpr std::size_t MAX_JSON_ASSET_BYTES = 4 * 1024 * 1024;
inline constexpr std::size_t MAX_JSON_FILE_BYTES = 64 * 1024 * 1024;

template <class T>
concept JsonReadable = std::same_as<T, bool> || std::same_as<T, int> || std::same_as<T, std::int64_t> ||
                       std::same_as<T, float> || std::same_as<T, double> || std::same_as<T, std::string> ||
                       std::same_as<T, glm::vec2> || std::same_as<T, glm::vec3> || std::same_as<T, glm::vec4>;

class JsonValue {
 public:
  enum class Type { Missing, Null, Boolean, Number, String, Array, Object };

  // A missing value that belongs to no document.
  JsonValue();

  Type type() const;
  bool exists() const { return node_ != nullptr; }
  bool isNull() const { return type() == Type::Null; }
  bool isBool() const { return type() == Type::Boolean; }
  bool isNumber() const { return type() == Type::Number; }
  // A number written without a fraction or an exponent.
  bool isInteger() const;
  bool isString() const { return type() == Type::String; }
  bool isArray() const { return type() == Type::Array; }
  bool isObject() const { return type() == Type::Object; }

  // The source, then the path inside it: "shapes/cube: faces[2].normal". The root is the
  // source alone.
  const std::string& where() const { return where_; }

  // The member or element, or a missing value that still knows where it would sit.
  JsonValue operator[](std::string_view key) const;
  JsonValue operator[](std::size_t index) const;
  bool has(std::string_view key) const { return (*this)[key].exists(); }
  // Elements of an array or members of an object; 0 for anything else.
  std::size_t size() const;
  // An array's elements in order; empty for anything else.
  std::vector<JsonValue> elements() const;
  // An object's members in the byte order of their keys; empty for anything else.
  std::vector<std::pair<std::string, JsonValue>> members() const;
  // The elements of a list that may be left out: none when missing, an error naming where()
  // when it is there but not an array.
  Result<std::vector<JsonValue>> optionalArray() const;

  // The value as T, or an error naming where() and what was expected: missing, another type,
  // an int out of range, or a vector that is not an array of exactly its count of numbers.
  // Whole numbers must be written without a fraction; any number reads as a float.
  template <JsonReadable T>
  Result<T> as() const;
  // A field that may be left out: the fallback when missing, otherwise as<T>(), so a value
  // of the wrong type is still an error.
  template <JsonReadable T>
  Result<T> optional(T fallback) const {
    return exists() ? as<T>() : Result<T>(std::move(fallback));
  }
  // optional() into a field that holds its default. On a wrong type the field is left alone,
  // the answer is false and the message goes to error when one is asked for.
  template <JsonReadable T>
  bool readOptional(T& field, std::string* error = nullptr) const {
    Result<T> read = optional(field);
    if (!read) {
      if (error) *error = read.error();
      return false;
    }
    field = std::move(*read);
    return true;
  }

 private:
  struct Document;
  friend Result<JsonValue> ParseJson(std::string_view text, std::string source);
  JsonValue(std::shared_ptr<const Document> doc, const void* node, std::string where);
  bool isRoot() const;
  std::string memberWhere(std::string_view key) const;

  std::shared_ptr<const Document> doc_;
  // A node of doc_'s tree, null when missing; untyped so that the parser's types stay in the .cpp.
  const void* node_ = nullptr;
  std::string where_;
};

}  // namespace cw

#pragma once
// Putting a JSON document together for writing, the counterpart of JsonValue. Object members
// are written in the byte order of their keys, whatever order they were set in.
#include <memory>
#include <string>

namespace cw {

class JsonBuilder {
 public:
  JsonBuilder();  // null
  JsonBuilder(bool value);
  JsonBuilder(int value);
  // A float is widened to double and written in the fewest digits that read back to that double.
  JsonBuilder(double value);
  JsonBuilder(std::string value);
  JsonBuilder(const char* value);
  static JsonBuilder Array();
  static JsonBuilder Object();

  JsonBuilder(const JsonBuilder& other);
  JsonBuilder(JsonBuilder&& other) noexcept;
  JsonBuilder& operator=(JsonBuilder other) noexcept;
  ~JsonBuilder();

  // Sets a member; anything but an object becomes an empty object first.
  JsonBuilder& set(const std::string& key, JsonBuilder value);
  // Appends an element; anything but an array becomes an empty array first.
  JsonBuilder& push(JsonBuilder value);

  // The text, with indent spaces a level, or on one line when indent is negative. Broken
  // UTF-8 in a string is written as U+FFFD rather than failing the whole document.
  std::string dump(int indent = -1) const;

 private:
  struct Node;
  explicit JsonBuilder(std::unique_ptr<Node> node);
  std::unique_ptr<Node> node_;
};

}  // namespace cw

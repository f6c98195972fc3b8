/*
 * Parses JSON text into one shared, read-only tree and hands out JsonValue handles into it.
 * ReadJsonFile and ReadJsonAsset check existence and size and then go through ParseJson, which
 * makes the root handle. Lookups by key or index derive further handles, each carrying its path,
 * and as<T>() turns a handle into a C++ value or an error that quotes this path. Every handle from
 * a parse shares ownership of the tree, so it stays valid after the root handle is gone.
 */
#include "platform/json/json_value.hpp"

#include <fstream>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/asset_store.hpp"

namespace cw {

// Owns the tree that the raw node pointers point into. It is const once ParseJson has returned,
// and must stay so: a change could move nodes and leave handles dangling.
struct JsonValue::Document {
  nlohmann::json root;
};

namespace {

using Json = nlohmann::json;

// Undoes the type erasure of node_. The pointer must not be null, so callers test node_ or the
// type first.
const Json& nodeOf(const void* node) { return *static_cast<const Json*>(node); }

std::string prefixed(const std::string& source, const std::string& message) {
  return source.empty() ? message : source + ": " + message;
}

// The library's message without its "[json.exception.parse_error.101] " tag.
std::string parseMessage(const std::exception& e) {
  std::string_view what = e.what();
  if (!what.empty() && what.front() == '[') {
    const auto close = what.find("] ");
    if (close != std::string_view::npos) what.remove_prefix(close + 2);
  }
  return std::string(what);
}

std::string kindOf(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return j.get<bool>() ? "true" : "false";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array of " + std::to_string(j.size());
    case Json::value_t::object:
      return "an object";
    // Signed, unsigned and floating numbers are separate types in the library and all land here.
    default:
      return "a number";
  }
}

// What stands in the way of reading j as a T, for the message.
template <class T>
std::string foundInstead(const Json& j) {
  // With the right length the fault must lie in an element, so that one is named: [1, "a", 3] read
  // as a vec3 gives "a string at [1]". A wrong length falls through to "an array of 2".
  if constexpr (std::same_as<T, glm::vec2> || std::same_as<T, glm::vec3> || std::same_as<T, glm::vec4>) {
    if (j.is_array() && j.size() == static_cast<std::size_t>(T::length())) {
      for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return kindOf(j[i]) + " at [" + std::to_string(i) + "]";
      }
    }
  }
  if constexpr (std::same_as<T, int> || std::same_as<T, std::int64_t>) {
    if (j.is_number_float()) return "a number with a fraction or an exponent";
  }
  return kindOf(j);
}

// Has no general definition, so a type without a phrase of its own fails to compile instead of
// giving a vague message.
template <class T>
struct Expect;
template <>
struct Expect<bool> {
  static constexpr const char* text = "true or false";
};
template <>
struct Expect<int> {
  static constexpr const char* text = "a whole number";
};
template <>
struct Expect<std::int64_t> {
  static constexpr const char* text = "a whole number";
};
template <>
struct Expect<float> {
  static constexpr const char* text = "a number";
};
template <>
struct Expect<double> {
  static constexpr const char* text = "a number";
};
template <>
struct Expect<std::string> {
  static constexpr const char* text = "a string";
};
template <>
struct Expect<glm::vec2> {
  static constexpr const char* text = "an array of 2 numbers";
};
template <>
struct Expect<glm::vec3> {
  static constexpr const char* text = "an array of 3 numbers";
};
template <>
struct Expect<glm::vec4> {
  static constexpr const char* text = "an array of 4 numbers";
};

// Each reader leaves out alone and answers false when j does not hold a T.
bool read(const Json& j, bool& out) {
  if (!j.is_boolean()) return false;
  out = j.get<bool>();
  return true;
}

bool read(const Json& j, std::int64_t& out) {
  // The parser stores whole numbers without a minus sign as unsigned, and is_number_integer() is
  // true for those too. This branch must therefore come first: 9223372036854775808 is refused
  // here, where a plain get would wrap it to a negative number.
  if (j.is_number_unsigned()) {
    const auto u = j.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
    out = static_cast<std::int64_t>(u);
    return true;
  }
  if (!j.is_number_integer()) return false;
  out = j.get<std::int64_t>();
  return true;
}

bool read(const Json& j, int& out) {
  std::int64_t n = 0;
  // Reads at 64 bits and then narrows, so 3000000000 is seen at its true size and refused rather
  // than wrapped.
  if (!read(j, n) || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(n);
  return true;
}

bool read(const Json& j, double& out) {
  if (!j.is_number()) return false;
  out = j.get<double>();
  return true;
}

bool read(const Json& j, float& out) {
  if (!j.is_number()) return false;
  out = j.get<float>();
  return true;
}

bool read(const Json& j, std::string& out) {
  if (!j.is_string()) return false;
  out = j.get<std::string>();
  return true;
}

template <int N>
bool read(const Json& j, glm::vec<N, float, glm::defaultp>& out) {
  if (!j.is_array() || j.size() != static_cast<std::size_t>(N)) return false;
  // Filled on the side, so that a bad last element does not leave out half overwritten.
  glm::vec<N, float, glm::defaultp> v;
  for (int i = 0; i < N; ++i) {
    if (!read(j[static_cast<std::size_t>(i)], v[i])) return false;
  }
  out = v;
  return true;
}

}  // namespace

JsonValue::JsonValue() = default;

JsonValue::JsonValue(std::shared_ptr<const Document> doc, const void* node, std::string where)
    : doc_(std::move(doc)), node_(node), where_(std::move(where)) {}

// Compares addresses, so it holds for each handle to the root node, not just the one ParseJson
// returned.
bool JsonValue::isRoot() const { return doc_ && node_ == &doc_->root; }

JsonValue::Type JsonValue::type() const {
  if (!node_) return Type::Missing;
  switch (nodeOf(node_).type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      return Type::Null;
    case Json::value_t::boolean:
      return Type::Boolean;
    case Json::value_t::string:
      return Type::String;
    case Json::value_t::array:
      return Type::Array;
    case Json::value_t::object:
      return Type::Object;
    default:
      return Type::Number;
  }
}

bool JsonValue::isInteger() const { return node_ && nodeOf(node_).is_number_integer(); }

std::string JsonValue::memberWhere(std::string_view key) const {
  // The first key after the source is set off by a colon and deeper ones by a dot: "blocks/blocks"
  // gives "blocks/blocks: blockTypes", and "blocks/blocks: blockTypes[3]" gives "blocks/blocks:
  // blockTypes[3].textures". Without a source the first key stands alone.
  return isRoot() || where_.empty() ? prefixed(where_, std::string(key)) : where_ + "." + std::string(key);
}

JsonValue JsonValue::operator[](std::string_view key) const {
  // A missing value is no object either, so lookups can be chained without checks: in v["a"]["b"]
  // with no "a", the result is missing and its path still ends in "a.b".
  if (!isObject()) return JsonValue(doc_, nullptr, memberWhere(key));
  const Json& object = nodeOf(node_);
  const auto it = object.find(std::string(key));
  // The address of the node inside the tree, not of a copy; passing doc_ along keeps it alive.
  return JsonValue(doc_, it == object.end() ? nullptr : &*it, memberWhere(key));
}

JsonValue JsonValue::operator[](std::size_t index) const {
  std::string where = where_ + "[" + std::to_string(index) + "]";
  const bool inside = isArray() && index < nodeOf(node_).size();
  return JsonValue(doc_, inside ? &nodeOf(node_)[index] : nullptr, std::move(where));
}

std::size_t JsonValue::size() const { return isArray() || isObject() ? nodeOf(node_).size() : 0; }

std::vector<JsonValue> JsonValue::elements() const {
  std::vector<JsonValue> out;
  if (!isArray()) return out;
  out.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) out.push_back((*this)[i]);
  return out;
}

std::vector<std::pair<std::string, JsonValue>> JsonValue::members() const {
  std::vector<std::pair<std::string, JsonValue>> out;
  if (!isObject()) return out;
  out.reserve(size());
  for (const auto& item : nodeOf(node_).items()) {
    out.emplace_back(item.key(), JsonValue(doc_, &item.value(), memberWhere(item.key())));
  }
  return out;
}

Result<std::vector<JsonValue>> JsonValue::optionalArray() const {
  // An explicit null is present and not an array, so it is an error; only an absent value counts
  // as an empty list.
  if (node_ && !isArray()) {
    return Error{where_ + " has the wrong type: expected an array, found " + kindOf(nodeOf(node_))};
  }
  return elements();
}

template <JsonReadable T>
Result<T> JsonValue::as() const {
  if (!node_) return Error{where_ + " is missing"};
  const Json& j = nodeOf(node_);
  T value{};
  if (read(j, value)) return value;
  if constexpr (std::same_as<T, int> || std::same_as<T, std::int64_t>) {
    // read() has failed, yet j is whole, so it can only be out of range. 3000000000 as an int gets
    // the message with the limits, while 3.5 goes on to the wrong-type message.
    if (j.is_number_integer()) {
      return Error{where_ + " must be a whole number from " + std::to_string(std::numeric_limits<T>::min()) +
                   " to " + std::to_string(std::numeric_limits<T>::max())};
    }
  }
  return Error{where_ + " has the wrong type: expected " + Expect<T>::text + ", found " + foundInstead<T>(j)};
}

// as() is defined in this file alone, so every type that JsonReadable admits needs a line here, or
// its callers fail to link.
template Result<bool> JsonValue::as<bool>() const;
template Result<int> JsonValue::as<int>() const;
template Result<std::int64_t> JsonValue::as<std::int64_t>() const;
template Result<float> JsonValue::as<float>() const;
template Result<double> JsonValue::as<double>() const;
template Result<std::string> JsonValue::as<std::string>() const;
template Result<glm::vec2> JsonValue::as<glm::vec2>() const;
template Result<glm::vec3> JsonValue::as<glm::vec3>() const;
template Result<glm::vec4> JsonValue::as<glm::vec4>() const;

Result<JsonValue> ParseJson(std::string_view text, std::string source) {
  auto doc = std::make_shared<JsonValue::Document>();
  // The library builds without recursion, but the game's readers of nested models recurse.
  bool tooDeep = false;
  const Json::parser_callback_t watchDepth = [&tooDeep](int depth, Json::parse_event_t event, Json&) {
    // depth counts the containers around the one that opens here.
    const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
    // The outermost container opens at depth 0, so 512 nested levels pass and the 513th, at depth
    // 512, sets the flag.
    if (opens && depth >= MAX_JSON_DEPTH) tooDeep = true;
    // Once the flag is set each answer is false, so the parser drops what follows instead of
    // building it. It still reads on, so a syntax error further along is reported in place of the
    // depth.
    return !tooDeep;
  };
  try {
    doc->root = Json::parse(text.begin(), text.end(), watchDepth);
  } catch (const Json::exception& e) {
    // Not only syntax: a number too large for a double ("1e400") is refused as well.
    return Error{prefixed(source, "not valid JSON (" + parseMessage(e) + ")")};
  }
  if (tooDeep) return Error{prefixed(source, "nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels")};
  // Taken before the call because arguments are evaluated in no fixed order, and doc may already
  // be emptied by the move.
  const void* root = &doc->root;
  return JsonValue(std::move(doc), root, std::move(source));
}

Result<JsonValue> ReadJsonFile(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return Error{name + ": no such file"};
  // A folder in its place would open but fail on the first read.
  if (!std::filesystem::is_regular_file(file, ec)) return Error{name + ": not a plain file"};
  // Checked before reading, so an oversized file is never loaded into memory.
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return Error{name + ": cannot be read"};
  if (size > MAX_JSON_FILE_BYTES) return Error{name + ": file is too large"};
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // This also catches a file that could not be opened: the stream is then in a failed state and
  // the text above came out empty.
  if (!in.good() && !in.eof()) return Error{name + ": cannot be read"};
  return ParseJson(text, name);
}

Result<JsonValue> ReadJsonAsset(const AssetStore& assets, const std::string& assetPath) {
  const auto text = assets.ReadText(assetPath);
  if (!text) return Error{assetPath + ": asset not found"};
  // Unlike for files, the limit applies once the text is loaded; it spares the parser, not the
  // read.
  if (text->size() > MAX_JSON_ASSET_BYTES) return Error{assetPath + ": asset is too large"};
  return ParseJson(*text, assetPath);
}

}  // namespace cw

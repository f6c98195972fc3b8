/*
 * Turns the text of a JSON asset into a parsed document and then into checked plain values. A
 * loader parses the asset first, wraps an object of the result in a reader, calls the getters and
 * asks for the error at the end. Every getter looks its key up through one shared lookup, which
 * reports a missing key, and then checks type and range itself. Only the first problem is kept, so
 * a chain of getters can run on after a failure without losing the original cause.
 */
#include "world/asset_json.hpp"

#include <cmath>
#include <cstdint>

namespace cw {

namespace {

// Authored data files are small; anything far larger is not one of ours.
constexpr std::size_t MAX_ASSET_BYTES = 4 * 1024 * 1024;

std::string inQuotes(std::string_view key) { return "\"" + std::string(key) + "\""; }

}  // namespace

std::optional<nlohmann::json> ReadJsonAsset(const AssetStore& assets, const std::string& path,
                                            std::string& error) {
  auto text = assets.ReadText(path);
  if (!text) {
    error = path + ": asset not found";
    return std::nullopt;
  }
  // Checked before parsing, so an oversized text never gets expanded into a document tree.
  if (text->size() > MAX_ASSET_BYTES) {
    error = path + ": asset is too large";
    return std::nullopt;
  }
  try {
    // Only syntax errors become an error message here; any other exception passes on to the
    // caller.
    return nlohmann::json::parse(*text);
  } catch (const nlohmann::json::parse_error& e) {
    error = path + ": not valid JSON (" + e.what() + ")";
    return std::nullopt;
  }
}

// The reader keeps a reference to the value, so the document must outlive it. For a non-object the
// error is set right here, and the getters then return their neutral values.
JsonObjectReader::JsonObjectReader(const nlohmann::json& value, std::string where)
    : value_(value), where_(std::move(where)) {
  if (!value_.is_object()) fail("must be an object");
}

void JsonObjectReader::fail(const std::string& message) {
  // Later messages are dropped, since they are often mere consequences of the first problem.
  if (error_.empty()) error_ = where_ + ": " + message;
}

bool JsonObjectReader::has(std::string_view key) const {
  return value_.is_object() && value_.contains(std::string(key));
}

void JsonObjectReader::allowOnly(std::initializer_list<std::string_view> keys) {
  // The constructor has already recorded the error for a non-object.
  if (!value_.is_object()) return;
  for (const auto& item : value_.items()) {
    bool known = false;
    for (auto k : keys) known = known || item.key() == k;
    if (!known) fail("unknown field " + inQuotes(item.key()));
  }
}

// A null result means that an error is already recorded, so callers just return their neutral
// value. Otherwise the pointer leads into the caller's document and owns nothing.
const nlohmann::json* JsonObjectReader::field(std::string_view key) {
  if (!value_.is_object()) return nullptr;
  auto it = value_.find(std::string(key));
  if (it == value_.end()) {
    fail("missing field " + inQuotes(key));
    return nullptr;
  }
  return &*it;
}

std::string JsonObjectReader::text(std::string_view key, bool allowEmpty) {
  const auto* v = field(key);
  if (!v) return {};
  if (!v->is_string()) {
    fail(inQuotes(key) + " must be a string");
    return {};
  }
  auto s = v->get<std::string>();
  // Unlike a wrong type, a forbidden empty string is still returned; only the recorded error tells
  // it apart.
  if (s.empty() && !allowEmpty) fail(inQuotes(key) + " must not be empty");
  return s;
}

bool JsonObjectReader::flag(std::string_view key) {
  const auto* v = field(key);
  if (!v) return false;
  if (!v->is_boolean()) {
    fail(inQuotes(key) + " must be true or false");
    return false;
  }
  return v->get<bool>();
}

int JsonObjectReader::integer(std::string_view key, int min, int max) {
  const auto* v = field(key);
  if (!v) return 0;
  bool inRange = false;
  std::int64_t n = 0;
  // The unsigned case must come first, because is_number_integer is true for unsigned values too.
  // Read as signed, 18446744073709551615 would turn into -1 and could slip into a range that
  // allows -1.
  if (v->is_number_unsigned()) {
    auto u = v->get<std::uint64_t>();
    inRange = u <= static_cast<std::uint64_t>(max);
    n = inRange ? static_cast<std::int64_t>(u) : 0;
    inRange = inRange && n >= min;
  } else if (v->is_number_integer()) {
    n = v->get<std::int64_t>();
    inRange = n >= min && n <= max;
  } else {
    // A number written as 3.0 is stored as floating point and ends here, even though its value is
    // whole.
    fail(inQuotes(key) + " must be a whole number");
    return 0;
  }
  if (!inRange) {
    fail(inQuotes(key) + " must lie in " + std::to_string(min) + ".." + std::to_string(max));
    return 0;
  }
  return static_cast<int>(n);
}

float JsonObjectReader::number(std::string_view key, float min, float max) {
  const auto* v = field(key);
  if (!v) return 0.0f;
  if (!v->is_number()) {
    fail(inQuotes(key) + " must be a number");
    return 0.0f;
  }
  double d = v->get<double>();
  // NaN would pass both comparisons, hence the separate test. The range is checked on the double,
  // before narrowing to float.
  if (!std::isfinite(d) || d < min || d > max) {
    fail(inQuotes(key) + " must lie in " + std::to_string(min) + ".." + std::to_string(max));
    return 0.0f;
  }
  return static_cast<float>(d);
}

namespace {

// Elements ahead of a bad one are already written to out when this returns false, so out counts
// only on true.
template <int N>
bool readVector(const nlohmann::json& v, float (&out)[N]) {
  if (!v.is_array() || v.size() != N) return false;
  for (int i = 0; i < N; ++i) {
    if (!v[i].is_number()) return false;
    double d = v[i].get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 1e6) return false;
    out[i] = static_cast<float>(d);
  }
  return true;
}

}  // namespace

glm::vec2 JsonObjectReader::vec2(std::string_view key) {
  const auto* v = field(key);
  float c[2] = {0, 0};
  // A missing key was already reported by the lookup, so only a present but malformed value is
  // reported here.
  if (v && !readVector<2>(*v, c)) fail(inQuotes(key) + " must be an array of 2 numbers within +-1e6");
  return {c[0], c[1]};
}

glm::vec3 JsonObjectReader::vec3(std::string_view key) {
  const auto* v = field(key);
  float c[3] = {0, 0, 0};
  if (v && !readVector<3>(*v, c)) fail(inQuotes(key) + " must be an array of 3 numbers within +-1e6");
  return {c[0], c[1], c[2]};
}

const nlohmann::json* JsonObjectReader::array(std::string_view key, std::size_t maxSize) {
  const auto* v = field(key);
  if (!v) return nullptr;
  if (!v->is_array()) {
    fail(inQuotes(key) + " must be an array");
    return nullptr;
  }
  if (v->size() > maxSize) {
    fail(inQuotes(key) + " has " + std::to_string(v->size()) + " entries, at most " +
         std::to_string(maxSize) + " allowed");
    return nullptr;
  }
  return v;
}

const nlohmann::json* JsonObjectReader::object(std::string_view key) {
  const auto* v = field(key);
  if (v && !v->is_object()) {
    fail(inQuotes(key) + " must be an object");
    return nullptr;
  }
  return v;
}

bool ReadOptionalVec3(const nlohmann::json& object, const char* key, glm::vec3& out) {
  if (!object.contains(key)) return true;
  // The const operator[] needs an existing key, so the contains test above has to come first. A
  // key that is present with null gets this far and is rejected as malformed.
  const nlohmann::json& v = object[key];
  if (!v.is_array() || v.size() != 3) return false;
  // Filled separately, so that a bad second or third element leaves out untouched.
  glm::vec3 value;
  for (int i = 0; i < 3; ++i) {
    if (!v[i].is_number()) return false;
    value[i] = v[i].get<float>();
  }
  out = value;
  return true;
}

}  // namespace cw

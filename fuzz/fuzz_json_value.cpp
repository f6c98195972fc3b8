// Preference files and downloaded data reach the JSON reader as they are, so it must survive
// any bytes: refuse them with a message, or hand back a document every read of which answers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/json/json_value.hpp"

namespace {

void walk(const cw::JsonValue& v) {
  const bool anyRead = v.as<bool>().ok() || v.as<int>().ok() || v.as<std::int64_t>().ok() || v.as<double>().ok() ||
                       v.as<float>().ok() || v.as<std::string>().ok() || v.as<glm::vec3>().ok();
  const bool container = v.isArray() || v.isObject();
  // Every value but null is either a container or readable as something.
  if (!anyRead && !container && !v.isNull()) std::abort();
  for (const cw::JsonValue& e : v.elements()) walk(e);
  for (const auto& [key, m] : v.members()) {
    if (!v.has(key)) std::abort();
    walk(m);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto doc = cw::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  if (!doc) {
    if (doc.error().empty()) std::abort();
    return 0;
  }
  walk(*doc);
  return 0;
}

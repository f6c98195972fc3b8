#pragma once
// The values that travel through the realtime service: event payloads, room and player
// properties, state streams. Integers are 32-bit on every machine.
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cw {

// An int array carries lists of actor numbers (a kill list, say) in one event.
using NetValue =
    std::variant<bool, std::int32_t, float, std::string, glm::vec3, glm::quat, std::vector<std::int32_t>>;

// Custom properties of a room or a player, by key.
using PropertyTable = std::map<std::string, NetValue, std::less<>>;

// The value if it holds a T; nothing for another type, so a bad payload is skipped, not thrown.
template <class T>
std::optional<T> ValueAs(const NetValue& value) {
  if (const T* t = std::get_if<T>(&value)) return *t;
  return std::nullopt;
}

// The value under key if there is one and it holds a T.
template <class T>
std::optional<T> PropertyAs(const PropertyTable& table, std::string_view key) {
  auto it = table.find(key);
  if (it == table.end()) return std::nullopt;
  return ValueAs<T>(it->second);
}

// Every key of `update` written into `table`, replacing what was there.
void MergeProperties(PropertyTable& table, const PropertyTable& update);
// True when table holds every key of `expected` with an equal value.
bool MatchesProperties(const PropertyTable& table, const PropertyTable& expected);

}  // namespace cw

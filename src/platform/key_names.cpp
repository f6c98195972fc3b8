#include "platform/key_names.hpp"

#include <array>

namespace cw {
namespace {

// In the order of the enum; the size check below catches a key added to one and not the other.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Space", "Return", "Escape", "Tab", "Backspace", "Delete",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "Home", "End",
};
static_assert(kNames.back() == "End" && kNames.size() == kKeyCount);

}  // namespace

std::string_view KeyName(Key key) {
  const auto index = static_cast<std::size_t>(key);
  return index < kNames.size() ? kNames[index] : std::string_view{};
}

std::optional<Key> KeyFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<Key>(i);
  }
  return std::nullopt;
}

}  // namespace cw

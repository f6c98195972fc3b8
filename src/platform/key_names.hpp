#pragma once
// The names of the keys as the Key enum spells them ("W", "LeftShift", "Alpha1"), for files
// that people read and write, such as input scripts.
#include <optional>
#include <string_view>

#include "platform/input.hpp"

namespace cw {

// Empty for Key::Count and anything beyond it.
std::string_view KeyName(Key key);
// Exact, case-sensitive match; nothing for an unknown name.
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace cw

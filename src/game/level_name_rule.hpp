#pragma once
// The rule a level name (and a nickname) must pass: not empty, none of the map list's
// terminators '^', '&' and '*', and no Cyrillic letter (U+0400..U+04FF).
#include <string_view>

namespace cw {

bool IsLevelNameAccepted(std::string_view name);

}  // namespace cw

#pragma once
#include <string>

namespace cw {

// The shown title of a built-in level: every "le" becomes "Le", then the character at index 5 goes
// ("level_3" -> "Level3").
std::string MakeLevelTitle(const std::string& name);

}  // namespace cw

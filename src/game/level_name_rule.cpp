#include "game/level_name_rule.hpp"

namespace cw {

bool IsLevelNameAccepted(std::string_view name) {
  if (name.empty() || name.find_first_of("^&*") != std::string_view::npos) return false;
  // U+0400..U+04FF are the UTF-8 lead bytes D0..D3 (D0 80 .. D3 BF).
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0xD0 && byte <= 0xD3) return false;
  }
  return true;
}

}  // namespace cw

#include "map_name_rule.hpp"

#include <cstdint>

namespace cw::maps {
namespace {

// Decodes one UTF-8 sequence at text[i]; false for a broken or overlong one.
bool nextCodePoint(std::string_view text, std::size_t& i, std::uint32_t& cp) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  int extra = 0;
  if (b0 < 0x80) {
    cp = b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    cp = b0 & 0x1F;
    extra = 1;
  } else if ((b0 & 0xF0) == 0xE0) {
    cp = b0 & 0x0F;
    extra = 2;
  } else if ((b0 & 0xF8) == 0xF0) {
    cp = b0 & 0x07;
    extra = 3;
  } else {
    return false;
  }
  if (i + extra >= text.size() && extra > 0) return false;
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += extra + 1;
  return true;
}

}  // namespace

std::string CheckListedName(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (name.size() > kMaxNameBytes) return "the name is longer than 64 bytes";
  // The game saves a downloaded map under its name, so a name must also be a plain file name.
  if (name == "." || name == ".." || name.find_first_of("/\\") != std::string_view::npos) {
    return "the name holds a path";
  }
  for (std::size_t i = 0; i < name.size();) {
    std::uint32_t cp = 0;
    if (!nextCodePoint(name, i, cp)) return "the name is not valid UTF-8";
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return "the name holds a control character";
    if (cp == '^' || cp == '&' || cp == '*') return "the name holds one of the characters ^ & *";
    if (cp >= 0x400 && cp <= 0x4FF) return "the name holds a Cyrillic letter";
  }
  return "";
}

}  // namespace cw::maps

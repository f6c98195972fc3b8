#include "game/level_title.hpp"

namespace cw {
namespace {

// Byte length of the UTF-8 sequence starting with this byte (1 for stray bytes).
std::size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string MakeLevelTitle(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == 'l' && i + 1 < name.size() && name[i + 1] == 'e') {
      out += "Le";
      ++i;
    } else {
      out += name[i];
    }
  }
  // The index counts 16-bit text units: walk code points so a non-ASCII name is never cut mid-letter.
  std::size_t units = 0;
  for (std::size_t i = 0; i < out.size();) {
    std::size_t len = std::min(sequenceLength(static_cast<unsigned char>(out[i])), out.size() - i);
    std::size_t width = len == 4 ? 2 : 1;
    if (units + width > 5) {
      out.erase(i, len);
      break;
    }
    units += width;
    i += len;
  }
  return out;
}

}  // namespace cw

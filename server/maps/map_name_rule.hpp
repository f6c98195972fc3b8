#pragma once
// Which level names and nicknames the server takes into its lists.
#include <string>
#include <string_view>

namespace cw::maps {

constexpr std::size_t kMaxNameBytes = 64;

// Empty when the name is fit for the lists; otherwise why not. Beyond the game's own rule (no
// list terminator "^", "&" or "*", no Cyrillic letter, not empty) a name must be valid UTF-8,
// hold no control characters and no path, and be at most 64 bytes long: one terminator inside a name would
// shift every item after it in every client's five lists.
std::string CheckListedName(std::string_view name);

}  // namespace cw::maps

#pragma once
// The preference keys that the storage layer itself reads and writes; the game's key table
// names them too.

namespace cw::StorageKeys {
inline constexpr const char* Progress = "Last_ID";  // int, built-in levels unlocked in sequence
}  // namespace cw::StorageKeys

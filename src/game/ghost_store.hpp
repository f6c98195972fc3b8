#pragma once
// Where the ghost of each built-in level lives: data directory/Ghosts/<level>.ghost. Loading
// never fails loudly: a missing file is no ghost, a damaged or foreign one is no ghost and a
// log line, and the next best run writes over it.
#include <filesystem>
#include <optional>
#include <string>

#include "game/ghost_file.hpp"

namespace cw {

class FileSystem;

namespace GhostStore {

inline constexpr const char* Folder = "Ghosts";
inline constexpr const char* Extension = ".ghost";

// Empty for a name that is not a plain file name (no ghost is kept for it).
std::filesystem::path PathOf(const FileSystem& files, const std::string& level);

// The level's ghost when there is a sound one recorded at this fixed step.
std::optional<GhostRun> Load(const FileSystem& files, const std::string& level, std::uint32_t stepMicroseconds);

// Written to a temporary file and renamed into place; false, with a log line, when it could not be.
bool Save(const FileSystem& files, const GhostRun& run);

}  // namespace GhostStore
}  // namespace cw

#pragma once
// Whether a created level has been finished by its author since it was last saved: only such a
// level may be shared, so every shared map is known to be finishable. The game remembers a
// digest of the file's bytes as they were when the level was finished.
#include <cstdint>
#include <string>

#include "platform/file_system.hpp"

namespace cw {

class Engine;

// 64-bit FNV-1a of the bytes: enough to tell an edited file from the one that was finished.
std::uint64_t LevelDigest(const Bytes& bytes);

// Remembers the created level's file as it is now as finished; false when it cannot be read.
bool RememberClearedLevel(Engine& engine, const std::string& levelName);
// True when the created level's file is the one last finished.
bool IsLevelCleared(Engine& engine, const std::string& levelName);

}  // namespace cw

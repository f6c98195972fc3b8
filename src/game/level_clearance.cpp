/*
 * Ties a level's finished mark to the exact bytes of its file. Finishing stores a digest under the
 * level's key, and the later query reads the file again and compares, so a save with different
 * bytes cancels the mark without any call to clear it.
 */
#include "game/level_clearance.hpp"

#include <cstdio>
#include <optional>

#include "game/pref_keys.hpp"
#include "platform/engine.hpp"
#include "storage/save_system.hpp"

namespace cw {
namespace {

std::string hex(std::uint64_t value) {
  // Sixteen digits and the terminator; 255 becomes 00000000000000ff.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

std::optional<Bytes> createdFile(Engine& engine, const std::string& levelName) {
  // The name becomes part of a path, so it has to pass this check first.
  if (!SaveSystem::IsSafeLevelName(levelName)) return std::nullopt;
  return engine.files().ReadAll(SaveSystem::CreatedLevelsFolder(engine.files()) / (levelName + ".txt"));
}

}  // namespace

std::uint64_t LevelDigest(const Bytes& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (std::uint8_t b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return h;
}

bool RememberClearedLevel(Engine& engine, const std::string& levelName) {
  const auto bytes = createdFile(engine, levelName);
  if (!bytes) return false;
  engine.prefs().SetString(PrefKeys::Cleared(levelName), hex(LevelDigest(*bytes)));
  engine.prefs().Save();
  return true;
}

bool IsLevelCleared(Engine& engine, const std::string& levelName) {
  // Reads and hashes the whole file on each call; nothing is cached.
  const auto bytes = createdFile(engine, levelName);
  if (!bytes) return false;
  const std::string stored = engine.prefs().GetString(PrefKeys::Cleared(levelName), "");
  return !stored.empty() && stored == hex(LevelDigest(*bytes));
}

}  // namespace cw

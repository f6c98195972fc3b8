/*
 * Keeps one ghost file per level, named after the level. Load puts an existing file through a row
 * of checks, and the first that fails logs its reason and gives nullopt; Save encodes the run and
 * writes it under the name in run.level.
 */
#include "game/ghost_store.hpp"

#include "platform/file_system.hpp"
#include "platform/log.hpp"

namespace cw::GhostStore {
namespace {

void ignore(const std::string& level, const std::string& why) {
  Log::Write("Ghost of " + level + " ignored: " + why);
}

}  // namespace

std::filesystem::path PathOf(const FileSystem& files, const std::string& level) {
  // Separators and the dot names could lead out of the ghost folder; the empty path makes Load and
  // Save stop early.
  if (level.empty() || level == "." || level == ".." || level.find_first_of("/\\") != std::string::npos) return {};
  return files.dataDirectory() / Folder / (level + Extension);
}

std::optional<GhostRun> Load(const FileSystem& files, const std::string& level, std::uint32_t stepMicroseconds) {
  const std::filesystem::path path = PathOf(files, level);
  if (path.empty() || !files.Exists(path)) return std::nullopt;
  const auto length = files.Length(path);
  if (!length) return ignore(level, "cannot read its length"), std::nullopt;
  // Measured before reading, so an oversized file is not brought into memory.
  if (*length > GhostFile::kMaxBytes) return ignore(level, "file too large (" + std::to_string(*length) + " bytes)"), std::nullopt;
  const auto bytes = files.ReadAll(path);
  if (!bytes) return ignore(level, "cannot be read"), std::nullopt;
  auto run = DecodeGhost(*bytes);
  if (!run) return ignore(level, run.error()), std::nullopt;
  // The name inside has to match too, so a file copied under another level's name is turned down.
  if (run->level != level) return ignore(level, "it is the ghost of " + run->level), std::nullopt;
  // Playback shows one frame per step: a run recorded at 20000 us would play twice as fast at
  // 10000 us steps.
  if (run->stepMicroseconds != stepMicroseconds) {
    return ignore(level, "recorded at a step of " + std::to_string(run->stepMicroseconds) + " us"), std::nullopt;
  }
  return std::move(*run);
}

bool Save(const FileSystem& files, const GhostRun& run) {
  const std::filesystem::path path = PathOf(files, run.level);
  if (path.empty()) return false;
  const auto bytes = EncodeGhost(run);
  if (!bytes) {
    Log::Write("Ghost of " + run.level + " not saved: " + bytes.error());
    return false;
  }
  files.CreateFolder(path.parent_path());
  if (!files.WriteAll(path, *bytes)) {
    Log::Write("Ghost of " + run.level + " not saved: cannot write " + path.string());
    return false;
  }
  return true;
}

}  // namespace cw::GhostStore

#include "storage/save_system.hpp"

#include <algorithm>
#include <chrono>
#include <optional>
#include <unordered_set>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "storage/nrbf_reader.hpp"
#include "storage/nrbf_writer.hpp"
#include "storage/storage_keys.hpp"
#include "world/world_data.hpp"

namespace cw {
namespace fs = std::filesystem;

namespace {

// Folder paths keep the trailing separator because the folder is logged as written.
fs::path ResourcesFolder(const FileSystem& files, std::string_view name) {
  return fs::path(files.dataDirectory().string() + "/" + LevelFolders::Resources + "/" + std::string(name) + "/");
}

// The bytes of a level file or asset, or nothing when it could not be read.
std::shared_ptr<WorldData> Decode(const std::string& worldName, const std::optional<Bytes>& bytes) {
  if (!bytes) {
    Log::Write(worldName + " could not be read");
    return nullptr;
  }
  auto root = ReadLevel(*bytes);
  if (!root) {
    Log::Write(worldName + " is not a valid level: " + root.error());
    return nullptr;
  }
  return std::make_shared<WorldData>(std::move(*root));
}

// A save takes well under a second; a temporary file this old was left by a save that never
// finished (the game was killed), not by one still running in another copy of the game.
constexpr auto kStaleTemporaryAge = std::chrono::minutes(1);

// ASCII letters compare without case; the rest, and equal names, by their bytes, so the order
// never depends on the folder's.
bool CaselessLess(const std::string& a, const std::string& b) {
  const auto folded = [](std::string text) {
    for (char& c : text) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
  };
  const std::string fa = folded(a);
  const std::string fb = folded(b);
  return fa != fb ? fa < fb : a < b;
}

}  // namespace

fs::path SaveSystem::CreatedLevelsFolder(const FileSystem& files) { return ResourcesFolder(files, LevelFolders::Created); }

fs::path SaveSystem::DownloadedLevelsFolder(const FileSystem& files) { return ResourcesFolder(files, LevelFolders::Downloaded); }

fs::path SaveSystem::BuiltInLevelsFolder(const FileSystem& files) {
  return ResourcesFolder(files, LevelFolders::BuiltIn);
}

fs::path SaveSystem::FolderOf(const FileSystem& files, LevelSource source) {
  switch (source) {
    case LevelSource::Created:
      return CreatedLevelsFolder(files);
    case LevelSource::Downloaded:
      return DownloadedLevelsFolder(files);
    case LevelSource::BuiltIn:
      break;
  }
  return BuiltInLevelsFolder(files);
}

bool SaveSystem::IsSafeLevelName(std::string_view name) {
  if (name.empty() || name.find_first_of("/\\") != std::string_view::npos || name.find("..") != std::string_view::npos) {
    return false;
  }
  int characters = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte < 0x20 || byte == 0x7F) return false;
    // C1 controls (U+0080..U+009F) are the two bytes C2 80..C2 9F.
    if (byte == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) <= 0x9F) return false;
    if ((byte & 0xC0) != 0x80) ++characters;  // continuation bytes belong to the character before
  }
  return characters <= MaxLevelNameLength;
}

std::vector<fs::path> SaveSystem::ListLevels(const FileSystem& files, LevelSource source) {
  const fs::path folder = FolderOf(files, source);
  files.RemoveStaleTemporaries(folder, kStaleTemporaryAge);
  std::vector<fs::path> levels;
  for (const std::string& name : files.ListTxt(folder)) levels.push_back(folder / name);
  std::stable_sort(levels.begin(), levels.end(), [](const fs::path& a, const fs::path& b) {
    return CaselessLess(a.filename().string(), b.filename().string());
  });
  return levels;
}

std::shared_ptr<GameData> SaveSystem::SaveGame(const std::shared_ptr<WorldData>& world) {
  auto root = std::make_shared<GameData>();
  root->worldData = world;
  ChunkList columns = world->modifiedChunks;
  if (world->loadGame && world->loadGame->chunksSave) {
    // The first saved column of each position is the one a request would have used.
    std::unordered_set<glm::ivec2, ChunkKeyHash> taken;
    for (const auto& [key, chunk] : world->chunks) taken.insert(key);
    for (const auto& chunk : columns) taken.insert(chunk->position());
    for (const auto& saved : *world->loadGame->chunksSave) {
      if (saved && taken.insert(saved->position()).second) columns.push_back(saved);
    }
  }
  root->chunksSave = std::move(columns);
  Log::Write("Saved " + std::to_string(world->chunks.size()));
  root->sceneryObjects = world->expelledScenery;
  return root;
}

bool SaveSystem::SaveWorld(Engine& engine, LevelSource source, const std::shared_ptr<WorldData>& world) {
  const FileSystem& files = engine.files();
  const fs::path folder = source == LevelSource::BuiltIn ? BuiltInLevelsFolder(files) : CreatedLevelsFolder(files);
  Log::Write(folder.string());
  if (!IsSafeLevelName(world->worldName)) {
    Log::Write("Not saved: \"" + world->worldName + "\" is not a usable level name");
    return false;
  }
  Bytes bytes = WriteLevel(*SaveGame(world));
  files.CreateFolder(folder);
  files.RemoveStaleTemporaries(folder, kStaleTemporaryAge);
  const fs::path file = folder / (world->worldName + ".txt");
  if (!files.WriteAll(file, bytes)) {
    Log::Write("Could not write " + file.string());
    return false;
  }
  return true;
}

std::shared_ptr<WorldData> SaveSystem::LoadGame(Engine& engine, LevelSource source, const std::string& worldName,
                                                int seed, int x, int y, int z, bool newLevelTerrain) {
  if (!IsSafeLevelName(worldName)) {
    Log::Write("Not loaded: \"" + worldName + "\" is not a usable level name");
    return nullptr;
  }
  if (source != LevelSource::BuiltIn) {
    const FileSystem& files = engine.files();
    fs::path folder = CreatedLevelsFolder(files);
    if (source == LevelSource::Downloaded) {
      folder = DownloadedLevelsFolder(files);
      Log::Write(folder.string());
    }
    const fs::path file = folder / (worldName + ".txt");
    if (files.Exists(file)) {
      Log::Write(worldName + " found. Loading from save.");
      return Decode(worldName, files.ReadAll(file));
    }
    Log::Write(worldName + " not found. Creating new world.");
    auto world = std::make_shared<WorldData>(worldName, seed, x, y, z);
    // The ground type chosen for the new level goes into its first file; a reopened level is
    // marked as loaded and would otherwise lose the choice if it was never saved in between.
    world->terrainSet = newLevelTerrain;
    SaveWorld(engine, source, world);
    return world;
  }

  const std::string asset = std::string(LevelFolders::BuiltIn) + "/" + worldName;
  if (!engine.assets().Exists(asset)) {
    Log::Write(worldName + " Error.");
    return nullptr;
  }
  Log::Write(worldName + " found. Loading from save.");
  return Decode(worldName, engine.assets().Read(asset));
}

void SaveSystem::SaveStatus(Engine& engine, int levelId) {
  engine.prefs().SetInt(StorageKeys::Progress, levelId + 1);
  engine.prefs().Save();
}

int SaveSystem::LoadStatus(Engine& engine) { return engine.prefs().GetInt(StorageKeys::Progress, 0); }

}  // namespace cw

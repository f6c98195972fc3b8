#pragma once
// Turns the level in memory into a level file and back, knows the three places levels come
// from, and keeps the progress counter.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/level_folders.hpp"
#include "world/game_data.hpp"

namespace cw {

class Engine;
class FileSystem;
class WorldData;

class SaveSystem {
 public:
  // Levels the player created in the editor.
  static std::filesystem::path CreatedLevelsFolder(const FileSystem& files);
  // Levels downloaded from the map server.
  static std::filesystem::path DownloadedLevelsFolder(const FileSystem& files);
  // Written only by an editor save of a built-in level.
  static std::filesystem::path BuiltInLevelsFolder(const FileSystem& files);
  // The data-directory folder of a source's files (the built-in one holds only editor saves).
  static std::filesystem::path FolderOf(const FileSystem& files, LevelSource source);

  // Level names come from the player and from the network: a name that could leave its
  // folder or that file systems and lists choke on (empty, '/', '\\', "..", a control
  // character, more than MaxLevelNameLength characters) is refused by every operation here.
  static bool IsSafeLevelName(std::string_view name);
  static constexpr int MaxLevelNameLength = 64;

  // The level files ("*.txt") of a local source's folder, full paths, sorted by name without
  // regard to case; left-over temporary files of interrupted saves there are removed first.
  static std::vector<std::filesystem::path> ListLevels(const FileSystem& files, LevelSource source);

  // The file's root object: the world itself, the columns to write and the placed scenery.
  // Columns the loaded file holds but that were never requested follow the requested ones,
  // so opening and saving a level never loses a column.
  static std::shared_ptr<GameData> SaveGame(const std::shared_ptr<WorldData>& world);
  // Writes the level file of a level read from source (see LevelSource for the folder);
  // false when the name is unsafe or the write failed.
  static bool SaveWorld(Engine& engine, LevelSource source, const std::shared_ptr<WorldData>& world);
  // The named level from source, created and saved at once when a local file is missing (with
  // noise terrain when newLevelTerrain is set); nullptr for a missing built-in level or a
  // file that is not a valid level (which is left untouched).
  static std::shared_ptr<WorldData> LoadGame(Engine& engine, LevelSource source, const std::string& worldName,
                                             int seed, int x, int y, int z, bool newLevelTerrain = false);

  // Stores levelId + 1 as the number of unlocked built-in levels, and flushes the store.
  static void SaveStatus(Engine& engine, int levelId);
  static int LoadStatus(Engine& engine);
};

}  // namespace cw

#pragma once
// The save system as the rest of the game calls it: the level source comes from the flags
// the menus set on the game manager (a local file, and whether that file is a downloaded one)
// and the progress from its level index.
#include <memory>
#include <string>

#include "storage/level_folders.hpp"

namespace cw {

class Engine;
class WorldData;

class GameSaves {
 public:
  // Built-in, with a log line, when there is no game manager.
  static LevelSource CurrentSource(const Engine& engine);
  static bool SaveWorld(Engine& engine, const std::shared_ptr<WorldData>& world);
  static std::shared_ptr<WorldData> LoadGame(Engine& engine, const std::string& worldName, int seed, int x, int y,
                                             int z);
  // Stores GameManager::ID + 1 as the number of unlocked built-in levels.
  static void SaveStatus(Engine& engine);
  static int LoadStatus(Engine& engine);
};

}  // namespace cw

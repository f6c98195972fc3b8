/*
 * Chooses which set of levels the storage calls work on, and passes them the progress and terrain
 * flag read from the game manager. The choice is made afresh on each call, so the manager's flags
 * must be set before a level is loaded or saved.
 */
#include "game/game_saves.hpp"

#include "game/game_manager.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "storage/save_system.hpp"

namespace cw {
namespace {

const GameManager* Manager(const Engine& engine) {
  const GameManager* manager = GameManager::Instance(engine);
  if (!manager) Log::Write("SaveSystem: no GameManager, using the built-in level source");
  return manager;
}

}  // namespace

// loadCreative decides first: with it off the result is BuiltIn even when loadDownloadCreative is
// on.
LevelSource GameSaves::CurrentSource(const Engine& engine) {
  const GameManager* manager = Manager(engine);
  if (!manager || !manager->loadCreative) return LevelSource::BuiltIn;
  return manager->loadDownloadCreative ? LevelSource::Downloaded : LevelSource::Created;
}

bool GameSaves::SaveWorld(Engine& engine, const std::shared_ptr<WorldData>& world) {
  return SaveSystem::SaveWorld(engine, CurrentSource(engine), world);
}

std::shared_ptr<WorldData> GameSaves::LoadGame(Engine& engine, const std::string& worldName, int seed, int x, int y,
                                               int z) {
  // Asks GameManager directly, as CurrentSource already logs a missing manager; the terrain flag
  // is then false.
  const GameManager* manager = GameManager::Instance(engine);
  return SaveSystem::LoadGame(engine, CurrentSource(engine), worldName, seed, x, y, z, manager && manager->Terrain);
}

void GameSaves::SaveStatus(Engine& engine) {
  const GameManager* manager = Manager(engine);
  SaveSystem::SaveStatus(engine, manager ? manager->ID : 0);
}

int GameSaves::LoadStatus(Engine& engine) { return SaveSystem::LoadStatus(engine); }

}  // namespace cw

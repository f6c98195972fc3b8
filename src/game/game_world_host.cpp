#include "game/game_world_host.hpp"

#include "game/game_manager.hpp"
#include "game/game_saves.hpp"
#include "game/interstitial_offer.hpp"
#include "game/level_run.hpp"
#include "game/level_title.hpp"
#include "game/scene_names.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/render/render_system.hpp"

namespace cw {

std::string GameWorldHost::levelName() const {
  const GameManager* gm = GameManager::Instance(engine_);
  return gm ? gm->loadName : std::string();
}

bool GameWorldHost::editing() const {
  const GameManager* gm = GameManager::Instance(engine_);
  return gm && gm->creativeMode;
}

bool GameWorldHost::newLevelTerrain() const {
  const GameManager* gm = GameManager::Instance(engine_);
  return gm && gm->Terrain;
}

int GameWorldHost::viewDistance() const {
  const GameManager* gm = GameManager::Instance(engine_);
  return gm ? gm->settings.viewDistance : SettingDefaults::viewDistance;
}

std::shared_ptr<WorldData> GameWorldHost::LoadLevel(const std::string& name, int seed, int x, int y, int z) {
  std::shared_ptr<WorldData> level = GameSaves::LoadGame(engine_, name, seed, x, y, z);
  if (level) return level;
  // An empty sky is no place to leave the player: the menu says what went wrong.
  if (GameManager* gm = GameManager::Instance(engine_)) {
    const bool builtIn = !gm->loadCreative && !gm->loadDownloadCreative;
    gm->menuError = "The level " + (builtIn ? MakeLevelTitle(name) : name) + " could not be loaded.";
  }
  Log::Write("Level " + name + " could not be loaded; back to the main menu");
  engine_.scenes().LoadSceneAsync(SceneNames::MainMenu);
  return nullptr;
}

bool GameWorldHost::SaveLevel(const std::shared_ptr<WorldData>& world) { return GameSaves::SaveWorld(engine_, world); }

void GameWorldHost::LevelOpened(int seed) {
  GameManager* gm = GameManager::Instance(engine_);
  if (!gm) return;
  gm->settings.seed = seed;
  RenderSystem::Of(engine_).quality().SetQualityLevel(gm->settings.qualityLevel, true);
  engine_.random().InitState(gm->settings.seed);
}

void GameWorldHost::LevelBuiltAroundSpawn() {
  if (LevelRun* run = LevelRun::Instance(engine_)) run->LevelStarted();
  // In a room the level starts under a shared countdown: an ad would cover it, and a window in
  // the background holds the ad's clock, so that player would start late.
  const GameManager* gm = GameManager::Instance(engine_);
  if (gm && gm->online) return;
  if (InterstitialOffer* offer = engine_.singletons().Get<InterstitialOffer>()) offer->ShowInst();
}

void GameWorldHost::PlayerSentToCheckpoint() {
  if (LevelRun* run = LevelRun::Instance(engine_)) run->MarkUntimed();
}

}  // namespace cw

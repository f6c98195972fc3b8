#pragma once
// The game's side of the world: the level, the edit flag, the view distance and the new-level
// ground come from the game manager, level files from the save system as its flags select.
#include "world/world_host.hpp"

namespace cw {

class Engine;

class GameWorldHost : public WorldHost {
 public:
  explicit GameWorldHost(Engine& engine) : engine_(engine) {}

  std::string levelName() const override;
  bool editing() const override;
  bool newLevelTerrain() const override;
  int viewDistance() const override;
  std::shared_ptr<WorldData> LoadLevel(const std::string& name, int seed, int x, int y, int z) override;
  bool SaveLevel(const std::shared_ptr<WorldData>& world) override;
  void LevelOpened(int seed) override;
  // A new run begins, and an interstitial is offered through the engine's InterstitialOffer,
  // when there is one and the game is not in a room.
  void LevelBuiltAroundSpawn() override;
  // The run under way no longer counts for a best time.
  void PlayerSentToCheckpoint() override;

 private:
  Engine& engine_;
};

}  // namespace cw

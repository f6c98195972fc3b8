#pragma once
// What the world asks of the game around it: which level to open and how, where level files
// come from and go, and the settings that shape the world. The game puts its host in the
// engine's singleton slot; a test can put in its own, so the world runs without the game.
#include <memory>
#include <string>

namespace cw {

class WorldData;

class WorldHost {
 public:
  virtual ~WorldHost() = default;

  // The level the menus chose for this scene.
  virtual std::string levelName() const = 0;
  // The level is opened for editing (the editor's toolbar and keys are live).
  virtual bool editing() const = 0;
  // A level created now gets noise terrain rather than flat ground.
  virtual bool newLevelTerrain() const = 0;
  // Chunk columns shown around the character in each direction.
  virtual int viewDistance() const = 0;

  // The named level from the chosen source, created when a local level does not exist yet;
  // null when it cannot be opened (the reason is logged).
  virtual std::shared_ptr<WorldData> LoadLevel(const std::string& name, int seed, int x, int y, int z) = 0;
  virtual bool SaveLevel(const std::shared_ptr<WorldData>& world) = 0;
  // A level was opened with this seed: the game applies its own settings for the run (quality
  // preset, random state).
  virtual void LevelOpened(int seed) = 0;
  // Every chunk around the spawn point is built and the character is not placed yet: the
  // moment the game offers an interstitial ad, at each level start.
  virtual void LevelBuiltAroundSpawn() = 0;
  // The character was put back at its checkpoint without dying ("back to checkpoint").
  virtual void PlayerSentToCheckpoint() {}

 protected:
  WorldHost() = default;
  WorldHost(const WorldHost&) = default;
  WorldHost& operator=(const WorldHost&) = default;
};

}  // namespace cw

#pragma once
// The multiplayer match around the world, when there is one: it creates the local character
// at the first level start and hears of the local character's deaths and returns to its
// checkpoint, so the other players' screens follow. The match puts itself in the engine's
// singleton slots only while its room is live; without it the world plays alone.
namespace cw {

class WorldMatch {
 public:
  virtual ~WorldMatch() = default;
  // Creates the local character and hands it to the world (its player, finish window and title).
  virtual void SpawnPlayres() = 0;
  // The world moved the local character back after a death.
  virtual void LocalPlayerDied() = 0;
  // The world moved the local character back to its checkpoint without a death.
  virtual void LocalPlayerRestarted() = 0;

 protected:
  WorldMatch() = default;
  WorldMatch(const WorldMatch&) = default;
  WorldMatch& operator=(const WorldMatch&) = default;
};

}  // namespace cw

/*
 * Flips the game manager's Terrain flag; without a manager, nothing changes.
 */
#include "game/terrain_set.hpp"

#include "game/game_manager.hpp"
#include "platform/engine.hpp"

namespace cw {

void TerrainSet::Terrain() {
  if (GameManager* gm = GameManager::Instance(engine())) gm->Terrain = !gm->Terrain;
}

}  // namespace cw

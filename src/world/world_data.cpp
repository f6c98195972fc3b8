/*
 * Keeps a level's voxel columns, filling each one when it is first asked for, along with the
 * records of its placed scenery. A voxel read goes from GetVoxel through RequestChunk to
 * LoadChunk, which takes the saved column if there is one and otherwise makes a new one. The
 * generator must therefore be set before the first read, or new columns stay empty. Scenery
 * records are read from loadGame and gathered anew in expelledScenery.
 */
#include "world/world_data.hpp"

#include <algorithm>
#include <cmath>

#include "platform/log.hpp"
#include "world/voxel_generator.hpp"

namespace cw {

WorldData::WorldData(std::string name, int seedIn, int x, int y, int z)
    : worldName(std::move(name)),
      seed(seedIn),
      spawnX(x),
      spawnY(y),
      spawnZ(z),
      loadGame(std::make_shared<GameData>()) {}

// A null argument becomes empty game data, so loadGame is usable either way. Without a header the
// fields keep their defaults, yet set still becomes true.
WorldData::WorldData(std::shared_ptr<GameData> gD) : loadGame(std::move(gD)) {
  if (!loadGame) loadGame = std::make_shared<GameData>();
  if (const auto& header = loadGame->worldData) {
    worldName = header->worldName;
    seed = header->seed;
    spawnX = header->spawnX;
    spawnY = header->spawnY;
    spawnZ = header->spawnZ;
    terrainSet = header->terrainSet;
  }
  set = true;
}

// The upper limits are exclusive, and a NaN coordinate fails the comparisons and counts as
// outside.
bool WorldData::IsVoxelInWorld(glm::vec3 pos) {
  constexpr auto W = static_cast<float>(VoxelData::WorldSizeInVoxels());
  constexpr auto H = static_cast<float>(VoxelData::ChunkHeight);
  return pos.x >= 0.0f && pos.x < W && pos.y >= 0.0f && pos.y < H && pos.z >= 0.0f && pos.z < W;
}

// The second lookup is needed because LoadChunk returns nothing and leaves its result in the map.
// Keys are the voxel coordinates of a column's corner, not chunk indices.
std::shared_ptr<ChunkData> WorldData::RequestChunk(glm::ivec2 coord, bool create) {
  if (auto it = chunks.find(coord); it != chunks.end()) return it->second;
  if (!create) return nullptr;
  LoadChunk(coord);
  auto it = chunks.find(coord);
  return it == chunks.end() ? nullptr : it->second;
}

void WorldData::LoadChunk(glm::ivec2 coord) {
  if (chunks.count(coord)) return;
  if (loadGame && loadGame->chunksSave) {
    for (const auto& saved : *loadGame->chunksSave) {
      if (saved && saved->position() == coord) {
        // The map shares the saved object instead of copying it, so changes to the column also
        // reach loadGame.
        chunks[coord] = saved;
        AddToModifiedChunkList(saved);
        return;
      }
    }
  }
  auto chunk = std::make_shared<ChunkData>(coord);
  // The entry is stored before Populate, which receives this object: a request for the same column
  // during filling finds it instead of starting another load.
  chunks[coord] = chunk;
  if (generator) {
    chunk->Populate(*generator, *this);
  } else {
    // Without a generator the column stays air, but it is still a requested column.
    AddToModifiedChunkList(chunk);
  }
}

// With a column width of 10, x = 37.6 gives the column corner 30 and the local index 7.
std::uint8_t WorldData::GetVoxel(glm::vec3 pos) {
  if (!IsVoxelInWorld(pos)) return 0;
  constexpr float W = static_cast<float>(VoxelData::ChunkWidth);
  const int ox = static_cast<int>(std::floor(pos.x / W)) * VoxelData::ChunkWidth;
  const int oz = static_cast<int>(std::floor(pos.z / W)) * VoxelData::ChunkWidth;
  // LoadChunk leaves an entry for the key on each path, so with create set the pointer is not
  // null.
  auto chunk = RequestChunk({ox, oz}, true);
  const int a = static_cast<int>(pos.x - static_cast<float>(ox));
  const int b = static_cast<int>(pos.y);
  const int c = static_cast<int>(pos.z - static_cast<float>(oz));
  // Float rounding at a column's far edge can give index 10; such a voxel is treated as air.
  if (a < 0 || a >= VoxelData::ChunkWidth || c < 0 || c >= VoxelData::ChunkWidth) return 0;
  return chunk->at(a, b, c);
}

void WorldData::AddToModifiedChunkList(const std::shared_ptr<ChunkData>& chunk) {
  if (!chunk) return;
  // Columns are compared by pointer, so adding the same one twice keeps one entry.
  if (std::find(modifiedChunks.begin(), modifiedChunks.end(), chunk) == modifiedChunks.end()) {
    modifiedChunks.push_back(chunk);
  }
}

// The last argument is the rotation about the vertical axis in degrees, not a height. Flooring
// reverses the half-voxel offset of World::PlaceScenery: 4.5, 12, 7.5 is stored as 4, 12, 7.
void WorldData::AddToExpelledSceneryList(glm::vec3 pos, std::uint8_t ID, GameObject* sceneryObj, float y) {
  auto record = std::make_shared<SaveLoadSceneryData>();
  record->x = static_cast<int>(std::floor(pos.x));
  record->y = static_cast<int>(std::floor(pos.y));
  record->z = static_cast<int>(std::floor(pos.z));
  record->rotateY = y;
  record->ID = ID;
  record->obj = sceneryObj;
  expelledScenery.push_back(std::move(record));
}

void WorldData::RemoveComponentOfList(GameObject* removeObj) {
  // Records kept without an object (not placeable in this game) are never anyone's to remove.
  if (!removeObj) return;
  auto it = std::find_if(expelledScenery.begin(), expelledScenery.end(),
                         [&](const auto& r) { return r && r->obj == removeObj; });
  if (it != expelledScenery.end()) expelledScenery.erase(it);
}

// Each call also refreshes sceneryItemQuantity, so the caller makes one call before it uses the
// count as a loop limit.
std::shared_ptr<SaveLoadSceneryData> WorldData::LoadScenery(int ID) {
  const auto* list = loadGame && loadGame->sceneryObjects ? &*loadGame->sceneryObjects : nullptr;
  if (!list || list->empty()) {
    Log::Write("loadGame.sceneryObjects пустой");
    sceneryItemQuantity = 0;
    return nullptr;
  }
  Log::Write("loadGame.sceneryObjects не пустой");
  // The count is set before a null slot is turned away: a list that starts with one still has
  // records after it.
  sceneryItemQuantity = static_cast<int>(list->size());
  if (ID < 0 || ID >= static_cast<int>(list->size())) return nullptr;
  return (*list)[static_cast<std::size_t>(ID)];
}

void WorldData::KeepSceneryRecord(const SaveLoadSceneryData& saved, GameObject* sceneryObj) {
  // The object pointer is set on a copy, which leaves the record in loadGame untouched.
  auto record = std::make_shared<SaveLoadSceneryData>(saved);
  record->obj = sceneryObj;
  expelledScenery.push_back(std::move(record));
}

// Flooring drops the fraction, and WorldStart adds the half voxel back: 25.5 is stored as 25 and
// opens at 25.5 again.
void WorldData::SaveCoordSpawn(glm::vec3 pos) {
  spawnX = static_cast<int>(std::floor(pos.x));
  spawnY = static_cast<int>(std::floor(pos.y));
  spawnZ = static_cast<int>(std::floor(pos.z));
}

}  // namespace cw

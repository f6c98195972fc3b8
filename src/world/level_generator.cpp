/*
 * Picks block ids from a biome and a terrain flag, one voxel at a time or a column at once. The
 * column fill takes its shortcuts only when the column lies wholly inside the world; otherwise the
 * base class asks GetVoxel about each voxel.
 */
#include "world/level_generator.hpp"

#include <cmath>
#include <cstring>

#include "world/chunk_data.hpp"
#include "world/terrain.hpp"
#include "world/world_data.hpp"

namespace cw {

std::uint8_t LevelGenerator::GetVoxel(glm::vec3 pos) const {
  if (!WorldData::IsVoxelInWorld(pos)) return 0;
  const int y = static_cast<int>(std::floor(pos.y));
  if (y == 0) return 1;
  static const BiomeAttributes none;
  const BiomeAttributes& biome = biome_ ? *biome_ : none;
  if (terrainSet_) return NoiseTerrainVoxel(biome, pos);
  const int h = biome.terrainHeight;
  // With terrainHeight 40, y 40 gives 5, 37 to 39 give 4, and 1 to 36 give 2.
  if (y == h) return 5;
  if (y > h - 4 && y < h) return 4;
  if (y <= h - 4) return 2;
  return 0;
}

void LevelGenerator::PopulateColumn(int originX, int originZ, std::uint8_t* map) const {
  constexpr int W = VoxelData::ChunkWidth;
  const bool inWorld = originX >= 0 && originZ >= 0 && originX + W <= VoxelData::WorldSizeInVoxels() &&
                       originZ + W <= VoxelData::WorldSizeInVoxels();
  if (!inWorld) {
    VoxelGenerator::PopulateColumn(originX, originZ, map);
    return;
  }
  if (terrainSet_ && biome_) {
    NoiseTerrainColumn(*biome_, originX, originZ, map);
    return;
  }
  // Flat ground is the same in every row of a layer.
  for (int y = 0; y < VoxelData::ChunkHeight; ++y) {
    const std::uint8_t id =
        GetVoxel(glm::vec3(static_cast<float>(originX), static_cast<float>(y), static_cast<float>(originZ)));
    // z runs fastest in the map, so a row's W ids are contiguous and one memset fills them.
    for (int x = 0; x < W; ++x) std::memset(map + ChunkData::Index(x, y, 0), id, W);
  }
}

}  // namespace cw

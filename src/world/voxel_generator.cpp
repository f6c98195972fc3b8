/*
 * Fills a column through the virtual GetVoxel, so a generator that defines only that can still
 * fill columns.
 */
#include "world/voxel_generator.hpp"

#include "world/chunk_data.hpp"

namespace cw {

void VoxelGenerator::PopulateColumn(int originX, int originZ, std::uint8_t* map) const {
  for (int y = 0; y < VoxelData::ChunkHeight; ++y) {
    for (int x = 0; x < VoxelData::ChunkWidth; ++x) {
      for (int z = 0; z < VoxelData::ChunkWidth; ++z) {
        // Only x and z shift by the origin: originX 20 and x 3 ask for world x 23.
        map[ChunkData::Index(x, y, z)] = GetVoxel(glm::vec3(static_cast<float>(originX + x),
                                                            static_cast<float>(y),
                                                            static_cast<float>(originZ + z)));
      }
    }
  }
}

}  // namespace cw

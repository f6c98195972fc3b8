/*
 * Generates a column's blocks in place, then lists it as modified; needs shared_ptr ownership.
 */
#include "world/chunk_data.hpp"

#include "world/voxel_generator.hpp"
#include "world/world_data.hpp"

namespace cw {

void ChunkData::Populate(const VoxelGenerator& generator, WorldData& world) {
  generator.PopulateColumn(x, y, map.data());
  world.AddToModifiedChunkList(shared_from_this());
}

}  // namespace cw

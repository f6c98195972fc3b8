#pragma once
// Block ids of noise terrain: a height field with a top layer, three layers under it, filler
// below, and lode pockets in the filler.
#include <cstdint>

#include <glm/vec3.hpp>

#include "world/biome_attributes.hpp"

namespace cw {

// Block id of a noise-terrain voxel at a world position inside the world, for y >= 1; the caller
// answers air outside the world and block 1 at y = 0 before asking.
std::uint8_t NoiseTerrainVoxel(const BiomeAttributes& biome, glm::vec3 pos);

// The same rule for a whole column whose corner is world (originX, 0, originZ), y = 0 included
// (block 1), written to map as [x, y, z] with z fastest (ChunkData::Index). The height noise is
// taken once per x-z position and lode samples are shared between voxels that have the same
// inputs; the ids equal NoiseTerrainVoxel at the integer positions, bit for bit.
void NoiseTerrainColumn(const BiomeAttributes& biome, int originX, int originZ, std::uint8_t* map);

}  // namespace cw

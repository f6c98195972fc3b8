#pragma once
// The generator value of a level: flat ground at the biome's terrainHeight, or noise terrain.
// Below both sits block 1 at y = 0; outside the world is air.
#include "world/biome_attributes.hpp"
#include "world/voxel_generator.hpp"

namespace cw {

class LevelGenerator : public VoxelGenerator {
 public:
  LevelGenerator() = default;
  LevelGenerator(const BiomeAttributes* biome, bool terrainSet) : biome_(biome), terrainSet_(terrainSet) {}

  void Set(const BiomeAttributes* biome, bool terrainSet) {
    biome_ = biome;
    terrainSet_ = terrainSet;
  }

  std::uint8_t GetVoxel(glm::vec3 pos) const override;
  void PopulateColumn(int originX, int originZ, std::uint8_t* map) const override;

 private:
  const BiomeAttributes* biome_ = nullptr;
  bool terrainSet_ = false;
};

}  // namespace cw

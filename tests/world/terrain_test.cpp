/*
 * Checks the two ways to get noise terrain: NoiseTerrainColumn, which fills a whole column, and
 * NoiseTerrainVoxel, which answers for one position. Flat biomes with simple lodes pin down the
 * layers and the lode rules at known heights. The last test then requires both functions to agree
 * on the packaged biome and on one with many overlapping lodes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "world/biome_attributes.hpp"
#include "world/chunk_data.hpp"
#include "world/noise.hpp"
#include "world/terrain.hpp"

namespace cw {
namespace {

using Column = std::array<std::uint8_t, VoxelData::ChunkVolume>;

// The origin is the column's low corner in world voxels, while the returned map is indexed by
// local coordinates.
Column column(const BiomeAttributes& biome, int originX, int originZ) {
  Column map{};
  NoiseTerrainColumn(biome, originX, originZ, map.data());
  return map;
}

BiomeAttributes flatBiome(int ground, std::vector<Lode> lodes = {}) {
  BiomeAttributes b;
  b.biomeName = "test";
  b.solidGroundHeight = ground;
  // The noise is multiplied by this height, so 0 removes it and the surface lies exactly at
  // ground.
  b.terrainHeight = 0;
  b.terrainScale = 0.3f;
  b.lodes = std::move(lodes);
  return b;
}

// A lode with threshold 0 fills its whole height range (the noise mean is always above 0 there).
Lode everywhere(std::uint8_t id, int minHeight, int maxHeight) { return {"fill", id, minHeight, maxHeight, 0.2f, 0.0f, 50.0f}; }

TEST(TerrainTest, ZeroTerrainHeightIsFlatAtSolidGroundHeight) {
  const BiomeAttributes biome = flatBiome(20);
  for (auto [ox, oz] : {std::pair{0, 0}, {40, 70}, {90, 90}}) {
    Column map = column(biome, ox, oz);
    for (int x : {0, 9}) {
      for (int z : {0, 4}) {
        for (int y = 0; y < VoxelData::ChunkHeight; ++y) {
          // With ground 20 the layers are id 1 at the bottom, id 2 for 1 to 16, id 8 for 17 to 19,
          // id 3 at 20 and air above.
          std::uint8_t expected = y == 0 ? 1 : y <= 16 ? 2 : y <= 19 ? 8 : y == 20 ? 3 : 0;
          ASSERT_EQ(map[ChunkData::Index(x, y, z)], expected) << ox + x << "," << y << "," << oz + z;
        }
      }
    }
  }
}

TEST(TerrainTest, GroundAtOrBelowZeroLeavesOnlyTheBottomLayer) {
  for (int ground : {0, -1, -30}) {
    // The lode's range covers all the heights tested, so this also shows that a lode does not fill
    // air or replace the bottom layer.
    Column map = column(flatBiome(ground, {everywhere(7, -100, 100)}), 10, 10);
    for (int y = 0; y < VoxelData::ChunkHeight; ++y) {
      ASSERT_EQ(map[ChunkData::Index(3, y, 3)], y == 0 ? 1 : 0) << ground << " y " << y;
    }
  }
}

TEST(TerrainTest, LodeHeightRangeIsExclusive) {
  struct Case {
    int minHeight, maxHeight;
    std::vector<int> placed;  // heights that get the lode's block
  };
  // Both ends are left out: 4 to 6 places only y = 5, and 5 to 6 has no whole height between. With
  // ground 40 the filler reaches y = 36, so the surface layers do not interfere.
  for (const auto& c : {Case{5, 6, {}}, Case{4, 6, {5}}, Case{0, 3, {1, 2}}, Case{6, 6, {}}}) {
    Column map = column(flatBiome(40, {everywhere(7, c.minHeight, c.maxHeight)}), 0, 0);
    std::vector<int> placed;
    for (int y = 0; y < VoxelData::ChunkHeight; ++y) {
      if (map[ChunkData::Index(2, y, 7)] == 7) placed.push_back(y);
    }
    EXPECT_EQ(placed, c.placed) << c.minHeight << ".." << c.maxHeight;
  }
}

TEST(TerrainTest, LaterLodeWinsAndLodesStayInTheFiller) {
  // Ground 20: filler is y 1..16; the first lode covers 1..12, the second 8..30.
  const BiomeAttributes biome = flatBiome(20, {everywhere(7, 0, 13), everywhere(15, 7, 31)});
  for (int y = 1; y < 30; ++y) {
    // Up to 7 only the first lode applies. From 8 to 12 both do and the second wins; it goes on
    // alone to 16, where the filler ends although its range reaches 30.
    std::uint8_t expected = y <= 7 ? 7 : y <= 16 ? 15 : y <= 19 ? 8 : y == 20 ? 3 : 0;
    EXPECT_EQ(NoiseTerrainVoxel(biome, glm::vec3(55, y, 12)), expected) << y;
  }
  // The noise mean cannot exceed 1 and has to be strictly above the threshold, so a threshold of 1
  // places nothing.
  BiomeAttributes never = flatBiome(20, {{"none", 7, 0, 100, 0.2f, 1.0f, 0.0f}});
  for (int y = 1; y <= 16; ++y) EXPECT_EQ(NoiseTerrainVoxel(never, glm::vec3(55, y, 12)), 2) << y;
}

TEST(TerrainTest, VoxelFollowsTheHeightNoise) {
  BiomeAttributes biome = flatBiome(16);
  biome.terrainHeight = 32;
  for (auto [x, z] : {std::pair{0, 0}, {25, 25}, {99, 3}}) {
    // Noise of 0.5 would give floor(16) + 16 = 32. The offset 0 and scale 0.3 must match what the
    // terrain code uses for flatBiome.
    int h = static_cast<int>(std::floor(Noise::Get2DPerlin(glm::vec2(x, z), 0.0f, 0.3f) * 32.0f)) + 16;
    EXPECT_EQ(NoiseTerrainVoxel(biome, glm::vec3(x, h, z)), 3);
    EXPECT_EQ(NoiseTerrainVoxel(biome, glm::vec3(x, h + 1, z)), 0);
    EXPECT_EQ(NoiseTerrainVoxel(biome, glm::vec3(x, h - 3, z)), 8);
    // The three voxels below the surface are id 8; the filler starts at the fourth.
    EXPECT_EQ(NoiseTerrainVoxel(biome, glm::vec3(x, h - 4, z)), 2);
    // y is rounded down.
    EXPECT_EQ(NoiseTerrainVoxel(biome, glm::vec3(x, h + 0.9f, z)), 3);
  }
}

TEST(TerrainTest, ColumnMatchesVoxelRule) {
  auto loaded = LoadBiomeAttributes(AssetStore(DefaultAssetDirectory()));
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  const BiomeAttributes& packaged = loaded.value();
  ASSERT_FALSE(packaged.lodes.empty());
  // Many overlapping lodes with real thresholds: their order and overrides must match too.
  BiomeAttributes many = packaged;
  while (many.lodes.size() < 20) {
    // Copies of the packaged lodes in turn. The shifted offset makes each copy sample other noise,
    // and its own block id, 39 at most, shows which lode won a voxel.
    Lode l = packaged.lodes[many.lodes.size() % packaged.lodes.size()];
    l.noiseOffset += 37.0f * static_cast<float>(many.lodes.size());
    l.blockID = static_cast<std::uint8_t>(20 + many.lodes.size());
    many.lodes.push_back(l);
  }
  for (const BiomeAttributes* biome : std::vector<const BiomeAttributes*>{&packaged, &many}) {
    for (auto [ox, oz] : {std::pair{0, 0}, {30, 60}, {90, 90}}) {
      Column map = column(*biome, ox, oz);
      int lodeVoxels = 0;
      for (int x = 0; x < VoxelData::ChunkWidth; ++x) {
        for (int z = 0; z < VoxelData::ChunkWidth; ++z) {
          ASSERT_EQ(map[ChunkData::Index(x, 0, z)], 1);
          for (int y = 1; y < VoxelData::ChunkHeight; ++y) {
            std::uint8_t id = map[ChunkData::Index(x, y, z)];
            ASSERT_EQ(id, NoiseTerrainVoxel(*biome, glm::vec3(ox + x, y, oz + z))) << ox + x << "," << y << "," << oz + z;
            // Counts ids other than air and the three ground layers, so just the voxels set by a
            // lode.
            lodeVoxels += id != 0 && id != 2 && id != 3 && id != 8;
          }
        }
      }
      EXPECT_GT(lodeVoxels, 0) << "lodes must show up for the comparison to mean anything";
    }
  }
}

}  // namespace
}  // namespace cw

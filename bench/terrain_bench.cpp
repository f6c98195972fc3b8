// Noise terrain generation: one chunk column (12,600 voxels) with the packaged biome, as
// ChunkData::Populate asks for it when a noise level shows a column for the first time,
// against the same column evaluated voxel by voxel.
#include <benchmark/benchmark.h>

#include <array>

#include "world/biome_attributes.hpp"
#include "world/chunk_data.hpp"
#include "world/noise.hpp"
#include "world/terrain.hpp"

namespace {

const cw::BiomeAttributes& PackagedBiome() {
  static const cw::BiomeAttributes biome = cw::LoadBiomeAttributes(cw::AssetStore(cw::DefaultAssetDirectory())).value();
  return biome;
}

void BM_NoiseTerrainColumn(benchmark::State& state) {
  const auto& biome = PackagedBiome();
  std::array<std::uint8_t, cw::VoxelData::ChunkVolume> map{};
  int column = 0;
  for (auto _ : state) {
    int cx = column % 10, cz = (column / 10) % 10;
    cw::NoiseTerrainColumn(biome, cx * 10, cz * 10, map.data());
    benchmark::DoNotOptimize(map.data());
    ++column;
  }
  state.SetItemsProcessed(state.iterations() * cw::VoxelData::ChunkVolume);
}
BENCHMARK(BM_NoiseTerrainColumn)->Unit(benchmark::kMicrosecond);

void BM_NoiseTerrainVoxelByVoxel(benchmark::State& state) {
  const auto& biome = PackagedBiome();
  std::array<std::uint8_t, cw::VoxelData::ChunkVolume> map{};
  for (auto _ : state) {
    for (int x = 0; x < 10; ++x) {
      for (int y = 1; y < cw::VoxelData::ChunkHeight; ++y) {
        for (int z = 0; z < 10; ++z) {
          map[cw::ChunkData::Index(x, y, z)] = cw::NoiseTerrainVoxel(biome, glm::vec3(30 + x, y, 40 + z));
        }
      }
    }
    benchmark::DoNotOptimize(map.data());
  }
  state.SetItemsProcessed(state.iterations() * cw::VoxelData::ChunkVolume);
}
BENCHMARK(BM_NoiseTerrainVoxelByVoxel)->Unit(benchmark::kMicrosecond);

void BM_Perlin(benchmark::State& state) {
  float x = 0.1f, sum = 0.0f;
  for (auto _ : state) {
    sum += cw::Noise::Perlin(x, x * 0.7f);
    x += 0.013f;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_Perlin);

}  // namespace

#include "world/terrain.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "world/chunk_data.hpp"
#include "world/noise.hpp"

namespace cw {

namespace {

constexpr std::uint8_t BOTTOM_BLOCK = 1;
constexpr std::uint8_t FILLER_BLOCK = 2;
constexpr std::uint8_t TOP_BLOCK = 3;
constexpr std::uint8_t UNDER_TOP_BLOCK = 8;
constexpr std::uint8_t AIR = 0;
constexpr int UNDER_TOP_LAYERS = 3;

int groundHeight(const BiomeAttributes& biome, float x, float z) {
  float noise = Noise::Get2DPerlin(glm::vec2(x, z), 0.0f, biome.terrainScale);
  return static_cast<int>(std::floor(noise * static_cast<float>(biome.terrainHeight))) + biome.solidGroundHeight;
}

// Steps 2 to 4 of the rule; the filler case (lodes) is left to the caller.
bool surfaceBlock(int y, int h, std::uint8_t& id) {
  if (y == h) {
    id = TOP_BLOCK;
  } else if (y > h) {
    id = AIR;
  } else if (y > h - 1 - UNDER_TOP_LAYERS) {
    id = UNDER_TOP_BLOCK;
  } else {
    return false;
  }
  return true;
}

bool inLodeRange(const Lode& lode, int y) { return lode.minHeight < y && y < lode.maxHeight; }

}  // namespace

std::uint8_t NoiseTerrainVoxel(const BiomeAttributes& biome, glm::vec3 pos) {
  int y = static_cast<int>(std::floor(pos.y));
  int h = groundHeight(biome, pos.x, pos.z);
  std::uint8_t id = FILLER_BLOCK;
  if (surfaceBlock(y, h, id)) return id;
  for (const auto& lode : biome.lodes) {
    if (inLodeRange(lode, y) && Noise::Get3DPerlin(pos, lode.noiseOffset, lode.scale, lode.threshold)) {
      id = lode.blockID;
    }
  }
  return id;
}

void NoiseTerrainColumn(const BiomeAttributes& biome, int originX, int originZ, std::uint8_t* map) {
  // Per lode, the scaled x and z and the two samples that do not depend on y.
  struct LodeColumn {
    float x, z, pxz, pzx;
  };
  constexpr std::size_t CACHED_LODES = 16;
  std::array<LodeColumn, CACHED_LODES> cache{};
  const std::size_t cached = std::min(biome.lodes.size(), CACHED_LODES);

  for (int lx = 0; lx < VoxelData::ChunkWidth; ++lx) {
    for (int lz = 0; lz < VoxelData::ChunkWidth; ++lz) {
      const float wx = static_cast<float>(originX + lx);
      const float wz = static_cast<float>(originZ + lz);
      const int h = groundHeight(biome, wx, wz);
      for (std::size_t i = 0; i < cached; ++i) {
        const Lode& lode = biome.lodes[i];
        LodeColumn& c = cache[i];
        c.x = Noise::Scale3D(wx, lode.noiseOffset, lode.scale);
        c.z = Noise::Scale3D(wz, lode.noiseOffset, lode.scale);
        c.pxz = Noise::Perlin(c.x, c.z);
        c.pzx = Noise::Perlin(c.z, c.x);
      }
      map[ChunkData::Index(lx, 0, lz)] = BOTTOM_BLOCK;
      for (int y = 1; y < VoxelData::ChunkHeight; ++y) {
        std::uint8_t id = FILLER_BLOCK;
        if (!surfaceBlock(y, h, id)) {
          const float wy = static_cast<float>(y);
          for (std::size_t i = 0; i < biome.lodes.size(); ++i) {
            const Lode& lode = biome.lodes[i];
            if (!inLodeRange(lode, y)) continue;
            bool inPocket;
            if (i < cached) {
              const LodeColumn& c = cache[i];
              const float sy = Noise::Scale3D(wy, lode.noiseOffset, lode.scale);
              inPocket = Noise::Average3D(Noise::Perlin(c.x, sy), Noise::Perlin(sy, c.z), c.pxz,
                                          Noise::Perlin(sy, c.x), Noise::Perlin(c.z, sy), c.pzx) > lode.threshold;
            } else {
              inPocket = Noise::Get3DPerlin(glm::vec3(wx, wy, wz), lode.noiseOffset, lode.scale, lode.threshold);
            }
            if (inPocket) id = lode.blockID;
          }
        }
        map[ChunkData::Index(lx, y, lz)] = id;
      }
    }
  }
}

}  // namespace cw

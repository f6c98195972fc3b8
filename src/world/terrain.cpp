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
  constexpr int W = VoxelData::ChunkWidth;
  constexpr int H = VoxelData::ChunkHeight;
  std::array<int, W * W> heights{};
  int fillerTop = 0;  // highest y that is filler at some x-z position of the column
  for (int x = 0; x < W; ++x) {
    for (int z = 0; z < W; ++z) {
      const int h = groundHeight(biome, static_cast<float>(originX + x), static_cast<float>(originZ + z));
      heights[x * W + z] = h;
      fillerTop = std::max(fillerTop, h - 1 - UNDER_TOP_LAYERS);
      map[ChunkData::Index(x, 0, z)] = BOTTOM_BLOCK;
      for (int y = 1; y < H; ++y) {
        std::uint8_t id = FILLER_BLOCK;
        surfaceBlock(y, h, id);
        map[ChunkData::Index(x, y, z)] = id;
      }
    }
  }

  // Of a lode's six samples, two depend only on (x, y), two on (y, z) and two on (x, z), so the
  // column takes each once instead of once per voxel. Same inputs and the same summation as
  // Get3DPerlin give the same bits; lodes run in order so that a later one still wins.
  std::array<float, W> sx{}, sz{};
  std::array<float, H> sy{};
  std::array<std::array<float, H>, W> pxy{}, pyx{}, pyz{}, pzy{};
  std::array<std::array<float, W>, W> pxz{}, pzx{};
  for (const Lode& lode : biome.lodes) {
    const int yFrom = std::max(1, lode.minHeight + 1);
    const int yTo = std::min({fillerTop, lode.maxHeight - 1, H - 1});
    if (yFrom > yTo) continue;
    for (int y = yFrom; y <= yTo; ++y) sy[y] = Noise::Scale3D(static_cast<float>(y), lode.noiseOffset, lode.scale);
    for (int i = 0; i < W; ++i) {
      sx[i] = Noise::Scale3D(static_cast<float>(originX + i), lode.noiseOffset, lode.scale);
      sz[i] = Noise::Scale3D(static_cast<float>(originZ + i), lode.noiseOffset, lode.scale);
      for (int y = yFrom; y <= yTo; ++y) {
        pxy[i][y] = Noise::Perlin(sx[i], sy[y]);
        pyx[i][y] = Noise::Perlin(sy[y], sx[i]);
        pyz[i][y] = Noise::Perlin(sy[y], sz[i]);
        pzy[i][y] = Noise::Perlin(sz[i], sy[y]);
      }
    }
    for (int x = 0; x < W; ++x) {
      for (int z = 0; z < W; ++z) {
        pxz[x][z] = Noise::Perlin(sx[x], sz[z]);
        pzx[x][z] = Noise::Perlin(sz[z], sx[x]);
      }
    }
    for (int x = 0; x < W; ++x) {
      for (int z = 0; z < W; ++z) {
        const int top = std::min(yTo, heights[x * W + z] - 1 - UNDER_TOP_LAYERS);
        for (int y = yFrom; y <= top; ++y) {
          float mean = Noise::Average3D(pxy[x][y], pyz[z][y], pxz[x][z], pyx[x][y], pzy[z][y], pzx[x][z]);
          if (mean > lode.threshold) map[ChunkData::Index(x, y, z)] = lode.blockID;
        }
      }
    }
  }
}

}  // namespace cw

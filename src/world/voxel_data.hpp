#pragma once
// World dimensions, face order and the unit-cube tables shared by meshing and editing.
#include <array>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace cw {

struct VoxelData {
  static constexpr int ChunkWidth = 10;
  static constexpr int ChunkHeight = 126;
  static constexpr int WorldSizeInChunks = 10;
  static constexpr int TextureAtlasSizeInBlocks = 4;

  static constexpr int WorldSizeInVoxels() { return WorldSizeInChunks * ChunkWidth; }
  static constexpr float NormalizedBlockTextureSize() {
    return 1.0f / static_cast<float>(TextureAtlasSizeInBlocks);
  }

  // Voxels of one chunk column, and the stride of each map index ([x, y, z], z fastest).
  static constexpr int ChunkVolume = ChunkWidth * ChunkHeight * ChunkWidth;
  static constexpr int StrideX = ChunkHeight * ChunkWidth;
  static constexpr int StrideY = ChunkWidth;

  // Faces: 0 back (-z), 1 front (+z), 2 top (+y), 3 bottom (-y), 4 left (-x), 5 right (+x).
  static constexpr std::array<glm::ivec3, 6> faceChecks = {
      glm::ivec3(0, 0, -1), glm::ivec3(0, 0, 1), glm::ivec3(0, 1, 0),
      glm::ivec3(0, -1, 0), glm::ivec3(-1, 0, 0), glm::ivec3(1, 0, 0)};

  static constexpr std::array<glm::vec3, 8> voxelVerts = {
      glm::vec3(0, 0, 0), glm::vec3(1, 0, 0), glm::vec3(1, 1, 0), glm::vec3(0, 1, 0),
      glm::vec3(0, 0, 1), glm::vec3(1, 0, 1), glm::vec3(1, 1, 1), glm::vec3(0, 1, 1)};

  static constexpr std::array<std::array<int, 4>, 6> voxelTris = {{
      {0, 3, 1, 2}, {5, 6, 4, 7}, {3, 7, 2, 6}, {1, 5, 0, 4}, {4, 7, 0, 3}, {1, 2, 5, 6}}};

  static constexpr std::array<glm::vec2, 4> voxelUvs = {
      glm::vec2(0, 0), glm::vec2(0, 1), glm::vec2(1, 0), glm::vec2(1, 1)};
};

}  // namespace cw

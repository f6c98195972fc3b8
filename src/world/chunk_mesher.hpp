#pragma once
// Turns one column's block ids into mesh lists: faces towards transparent neighbours only,
// vertices relative to the column's corner, three triangle lists (opaque, transparent, lava).
#include <array>
#include <cstring>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "world/block_faces.hpp"
#include "world/chunk_data.hpp"
#include "world/face_batch.hpp"

namespace cw {

struct MeshBuffers {
  int vertexIndex = 0;
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec3> normals;         // one per vertex, as recalculated from the triangles
  std::vector<int> triangles;             // sub-mesh 0, opaque blocks
  std::vector<int> transparentTriangles;  // sub-mesh 1
  std::vector<int> lavaTriangles;         // sub-mesh 2, fatal blocks
  glm::vec3 boundsMin{0.0f};              // of the vertices emitted so far
  glm::vec3 boundsMax{0.0f};

  void Clear();
  std::vector<int>& list(std::size_t index) {
    return index == 0 ? triangles : (index == 1 ? transparentTriangles : lavaTriangles);
  }
};

namespace detail {

inline bool isAirRow(const std::uint8_t* row) {
  std::uint64_t a;
  std::uint16_t b;
  static_assert(VoxelData::ChunkWidth == 10);
  std::memcpy(&a, row, 8);
  std::memcpy(&b, row + 8, 2);
  return (a | b) == 0;
}

// A row whose every voxel is solid and opaque (of any kinds).
inline bool isOpaqueRow(const std::uint8_t* row, const BlockFaces& blocks) {
  bool opaque = true;
  for (int i = 0; i < VoxelData::ChunkWidth; ++i) opaque = opaque && blocks.solid(row[i]) && !blocks.transparent(row[i]);
  return opaque;
}

}  // namespace detail

// Scans y, then x, then z. `outside(local)` answers the transparency of a neighbour that lies
// outside the column (local coordinates may be -1 or 10 horizontally, -1 or 126 vertically);
// it is asked only for faces of solid blocks, as the world may create a column to answer it.
// `outsideRowOpaque(side, y)` may say that the neighbouring column's row next to this one (side 0
// at x = -1, side 1 at x = 10) is wholly opaque; answering false is always correct, only slower.
template <class OutsideTransparent, class OutsideRowOpaque>
void BuildChunkMesh(const ChunkData& data, const BlockFaces& blocks, OutsideTransparent&& outside,
                    OutsideRowOpaque&& outsideRowOpaque, MeshBuffers& out) {
  constexpr int W = VoxelData::ChunkWidth;
  constexpr int H = VoxelData::ChunkHeight;
  constexpr std::array<int, 6> stride = {-1, 1, VoxelData::StrideY, -VoxelData::StrideY,
                                         -VoxelData::StrideX, VoxelData::StrideX};
  detail::FaceBatch batch(out.vertexIndex);
  const std::uint8_t* map = data.map.data();
  // Rows wholly of opaque blocks: a row boxed in by four such rows can only show its two ends.
  std::array<std::array<bool, H>, W> opaqueRow;
  for (int x = 0; x < W; ++x) {
    for (int y = 0; y < H; ++y) {
      const std::uint8_t* row = map + ChunkData::Index(x, y, 0);
      opaqueRow[x][y] = !detail::isAirRow(row) && detail::isOpaqueRow(row, blocks);
    }
  }
  for (int y = 0; y < H; ++y) {
    const bool yEdge = y == 0 || y == H - 1;
    for (int x = 0; x < W; ++x) {
      const bool xEdge = yEdge || x == 0 || x == W - 1;
      const std::uint8_t* row = map + ChunkData::Index(x, y, 0);
      // Air rows are the common case above the ground; id 0 is never solid.
      if (detail::isAirRow(row)) continue;
      const bool westOpaque = x > 0 ? opaqueRow[x - 1][y] : outsideRowOpaque(0, y);
      const bool eastOpaque = x < W - 1 ? opaqueRow[x + 1][y] : outsideRowOpaque(1, y);
      if (y > 0 && y < H - 1 && opaqueRow[x][y] && westOpaque && eastOpaque && opaqueRow[x][y - 1] &&
          opaqueRow[x][y + 1]) {
        const BlockFaces::Kind& first = blocks.kind(row[0]);
        const BlockFaces::Kind& last = blocks.kind(row[W - 1]);
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        if (outside(glm::ivec3(x, y, -1))) {
          batch.Add(first.faces[0], glm::vec3(fx, fy, 0.0f), first.list, out);
        }
        if (outside(glm::ivec3(x, y, W))) {
          batch.Add(last.faces[1], glm::vec3(fx, fy, W - 1.0f), last.list, out);
        }
        continue;
      }
      for (int z = 0; z < W; ++z) {
        const int index = ChunkData::Index(x, y, z);
        const std::uint8_t id = map[index];
        if (!blocks.solid(id)) continue;
        const BlockFaces::Kind& kind = blocks.kind(id);
        const std::size_t list = kind.list;
        const glm::vec3 origin(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
        if (!xEdge && z != 0 && z != W - 1) {
          for (std::size_t f = 0; f < 6; ++f) {
            if (blocks.transparent(map[index + stride[f]])) batch.Add(kind.faces[f], origin, list, out);
          }
          continue;
        }
        const bool inside[6] = {z > 0, z < W - 1, y < H - 1, y > 0, x > 0, x < W - 1};
        for (std::size_t f = 0; f < 6; ++f) {
          const bool draw = inside[f] ? blocks.transparent(map[index + stride[f]])
                                      : outside(glm::ivec3(x, y, z) + VoxelData::faceChecks[f]);
          if (draw) batch.Add(kind.faces[f], origin, list, out);
        }
      }
    }
  }
  batch.Flush(out);
}

template <class OutsideTransparent>
void BuildChunkMesh(const ChunkData& data, const BlockFaces& blocks, OutsideTransparent&& outside, MeshBuffers& out) {
  BuildChunkMesh(data, blocks, outside, [](int, int) { return false; }, out);
}

}  // namespace cw

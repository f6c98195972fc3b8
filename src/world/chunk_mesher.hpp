#pragma once
// Turns one column's block ids into mesh lists: faces towards transparent neighbours only,
// vertices relative to the column's corner, three triangle lists (opaque, transparent, lava).
#include <array>
#include <cstring>
#include <vector>

#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "world/block_faces.hpp"
#include "world/chunk_data.hpp"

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
};

namespace detail {

// Appends one face; the lists keep their capacity from build to build, so this rarely allocates.
inline void EmitFace(const BlockFaces::Face& face, const glm::vec3& origin, std::vector<int>& list,
                     MeshBuffers& out) {
  const int base = out.vertexIndex;
  if (face.positions.empty()) return;
  if (base == 0) {
    out.boundsMin = origin + face.min;
    out.boundsMax = origin + face.max;
  } else {
    out.boundsMin = glm::min(out.boundsMin, origin + face.min);
    out.boundsMax = glm::max(out.boundsMax, origin + face.max);
  }
  if (face.quad) {
    // The common four-vertex, two-triangle face, unrolled.
    const glm::vec3* p = face.quadPositions.data();
    const glm::vec2* uv = face.quadUvs.data();
    const int* t = face.quadTriangles.data();
    out.vertices.push_back(origin + p[0]);
    out.vertices.push_back(origin + p[1]);
    out.vertices.push_back(origin + p[2]);
    out.vertices.push_back(origin + p[3]);
    out.uvs.push_back(uv[0]);
    out.uvs.push_back(uv[1]);
    out.uvs.push_back(uv[2]);
    out.uvs.push_back(uv[3]);
    const glm::vec3* n = face.quadNormals.data();
    out.normals.push_back(n[0]);
    out.normals.push_back(n[1]);
    out.normals.push_back(n[2]);
    out.normals.push_back(n[3]);
    for (int i = 0; i < 6; ++i) list.push_back(base + t[i]);
    out.vertexIndex += 4;
    return;
  }
  for (const glm::vec3& p : face.positions) out.vertices.push_back(origin + p);
  for (const glm::vec2& uv : face.uvs) out.uvs.push_back(uv);
  for (const glm::vec3& n : face.normals) out.normals.push_back(n);
  for (int t : face.triangles) list.push_back(base + t);
  out.vertexIndex += static_cast<int>(face.positions.size());
}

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
  for (int i = 0; i < VoxelData::ChunkWidth; ++i) opaque &= blocks.solid(row[i]) & !blocks.transparent(row[i]);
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
  std::array<std::vector<int>*, 3> lists = {&out.triangles, &out.transparentTriangles, &out.lavaTriangles};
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
          detail::EmitFace(first.faces[0], glm::vec3(fx, fy, 0.0f), *lists[first.list], out);
        }
        if (outside(glm::ivec3(x, y, W))) {
          detail::EmitFace(last.faces[1], glm::vec3(fx, fy, W - 1.0f), *lists[last.list], out);
        }
        continue;
      }
      for (int z = 0; z < W; ++z) {
        const int index = ChunkData::Index(x, y, z);
        const std::uint8_t id = map[index];
        if (!blocks.solid(id)) continue;
        const BlockFaces::Kind& kind = blocks.kind(id);
        std::vector<int>& list = *lists[kind.list];
        const glm::vec3 origin(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
        if (!xEdge && z != 0 && z != W - 1) {
          for (std::size_t f = 0; f < 6; ++f) {
            if (blocks.transparent(map[index + stride[f]])) detail::EmitFace(kind.faces[f], origin, list, out);
          }
          continue;
        }
        const bool inside[6] = {z > 0, z < W - 1, y < H - 1, y > 0, x > 0, x < W - 1};
        for (std::size_t f = 0; f < 6; ++f) {
          const bool draw = inside[f] ? blocks.transparent(map[index + stride[f]])
                                      : outside(glm::ivec3(x, y, z) + VoxelData::faceChecks[f]);
          if (draw) detail::EmitFace(kind.faces[f], origin, list, out);
        }
      }
    }
  }
}

template <class OutsideTransparent>
void BuildChunkMesh(const ChunkData& data, const BlockFaces& blocks, OutsideTransparent&& outside, MeshBuffers& out) {
  BuildChunkMesh(data, blocks, outside, [](int, int) { return false; }, out);
}

}  // namespace cw

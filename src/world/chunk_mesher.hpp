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
#include "world/face_writer.hpp"

namespace cw {

struct MeshBuffers {
  int vertexIndex = 0;
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec3> normals;         // one per vertex, as recalculated from the triangles
  std::vector<int> triangles;             // sub-mesh 0, opaque blocks
  std::vector<int> transparentTriangles;  // sub-mesh 1
  std::vector<int> lavaTriangles;         // sub-mesh 2, fatal blocks
  glm::vec3 boundsMin{0.0f};              // of the vertices
  glm::vec3 boundsMax{0.0f};
  // The last build's vertex and index counts: the next build of a column that changed little
  // sizes its lists once, up front.
  std::size_t lastVertices = 0;
  std::array<std::size_t, 3> lastIndices{};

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

// Bit z of a row mask goes to bit 6z: six masks, shifted by their face, give every block's face set.
inline constexpr std::array<std::uint64_t, 1024> kSpread = [] {
  std::array<std::uint64_t, 1024> table{};
  for (std::size_t m = 0; m < table.size(); ++m) {
    for (std::size_t z = 0; z < 10; ++z) table[m] |= static_cast<std::uint64_t>(m >> z & 1u) << (6 * z);
  }
  return table;
}();

// One bit per voxel of a row along z (bit z).
using RowMask = std::uint16_t;
inline constexpr RowMask kFullRow = (1u << VoxelData::ChunkWidth) - 1;

// One row's solid voxels (low half) and transparent ones (high half).
inline std::uint32_t RowBits(const std::uint8_t* row, const BlockFaces& blocks) {
  if (isAirRow(row)) return static_cast<std::uint32_t>(kFullRow) << 16;
  std::uint32_t bits = 0;
  for (int z = 0; z < VoxelData::ChunkWidth; ++z) bits |= blocks.rowBits(row[z]) << z;
  return bits;
}
inline RowMask RowClear(const std::uint8_t* row, const BlockFaces& blocks) {
  return static_cast<RowMask>(RowBits(row, blocks) >> 16);
}

// The solid voxels of each row and the transparent ones (what a neighbouring face shows through).
struct RowMasks {
  std::array<std::array<RowMask, VoxelData::ChunkHeight>, VoxelData::ChunkWidth> solid;
  std::array<std::array<RowMask, VoxelData::ChunkHeight>, VoxelData::ChunkWidth> clear;

  RowMasks(const std::uint8_t* map, const BlockFaces& blocks) {
    for (int x = 0; x < VoxelData::ChunkWidth; ++x) {
      for (int y = 0; y < VoxelData::ChunkHeight; ++y) {
        const std::uint32_t bits = RowBits(map + ChunkData::Index(x, y, 0), blocks);
        solid[x][y] = static_cast<RowMask>(bits);
        clear[x][y] = static_cast<RowMask>(bits >> 16);
      }
    }
  }
  // Every voxel solid and opaque (of any kinds).
  bool opaque(int x, int y) const { return solid[x][y] == kFullRow && clear[x][y] == 0; }
};

}  // namespace detail

// Replaces the lists' content (their old elements are only room to write into).
// Scans y, then x, then z. `outside(local)` answers the transparency of a neighbour that lies
// outside the column (local coordinates may be -1 or 10 horizontally, -1 or 126 vertically);
// it is asked only for faces of solid blocks, as the world may create a column to answer it,
// block by block and face by face in face order.
// `outsideRowClear(side, y, clear)` may give the transparent voxels (bit z) of the neighbouring
// column's row next to this one (side 0 at x = -1, side 1 at x = 10) and return true; returning
// false is always correct, only slower, and then `outside` is asked for that row's faces.
template <class OutsideTransparent, class OutsideRowClear>
void BuildChunkMesh(const ChunkData& data, const BlockFaces& blocks, OutsideTransparent&& outside,
                    OutsideRowClear&& outsideRowClear, MeshBuffers& out) {
  constexpr int W = VoxelData::ChunkWidth;
  constexpr int H = VoxelData::ChunkHeight;
  using detail::RowMask;
  detail::FaceWriter writer(out);
  const std::uint8_t* map = data.map.data();
  const detail::RowMasks rows(map, blocks);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const RowMask solid = rows.solid[x][y];
      // Air rows are the common case above the ground; a row without solid voxels shows nothing.
      if (solid == 0) continue;
      const std::uint8_t* row = map + ChunkData::Index(x, y, 0);
      writer.Reserve(6 * W);
      // Beyond the column's sides, the neighbour's row when it is known; otherwise each face asks.
      RowMask westClear = 0, eastClear = 0;
      const bool westKnown = x == 0 && outsideRowClear(0, y, westClear);
      const bool eastKnown = x == W - 1 && outsideRowClear(1, y, eastClear);
      const bool westOpaque = x > 0 ? rows.opaque(x - 1, y) : westKnown && westClear == 0;
      const bool eastOpaque = x < W - 1 ? rows.opaque(x + 1, y) : eastKnown && eastClear == 0;
      // A row boxed in by four opaque rows can only show its two ends.
      if (y > 0 && y < H - 1 && rows.opaque(x, y) && westOpaque && eastOpaque && rows.opaque(x, y - 1) &&
          rows.opaque(x, y + 1)) {
        const BlockFaces::Kind& first = blocks.kind(row[0]);
        const BlockFaces::Kind& last = blocks.kind(row[W - 1]);
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        if (outside(glm::ivec3(x, y, -1))) writer.AddBlock(first, detail::FaceOrigin(glm::vec3(fx, fy, 0.0f)), 1u);
        if (outside(glm::ivec3(x, y, W))) writer.AddBlock(last, detail::FaceOrigin(glm::vec3(fx, fy, W - 1.0f)), 2u);
        continue;
      }
      // Each block's faces towards transparent neighbours inside the column, six bits a block
      // (bit 6z + f); neighbours outside the column are asked block by block below.
      const RowMask clear = rows.clear[x][y];
      const std::uint64_t sets =
          detail::kSpread[static_cast<RowMask>(clear << 1) & detail::kFullRow] |
          detail::kSpread[clear >> 1] << 1 | (y < H - 1 ? detail::kSpread[rows.clear[x][y + 1]] << 2 : 0u) |
          (y > 0 ? detail::kSpread[rows.clear[x][y - 1]] << 3 : 0u) |
          detail::kSpread[x > 0 ? rows.clear[x - 1][y] : westClear] << 4 |
          detail::kSpread[x < W - 1 ? rows.clear[x + 1][y] : eastClear] << 5;
      // Faces that look out of the column and are not known yet: all along the row at the
      // column's sides, top and bottom, and at the row's two ends.
      const unsigned rowOut = (y == H - 1 ? 4u : 0u) | (y == 0 ? 8u : 0u) | (x == 0 && !westKnown ? 16u : 0u) |
                              (x == W - 1 && !eastKnown ? 32u : 0u);
      const detail::FaceOrigin rowOrigin(glm::vec3(static_cast<float>(x), static_cast<float>(y), 0.0f));
      for (unsigned left = solid; left != 0; left &= left - 1) {
        const int z = __builtin_ctz(left);
        const detail::FaceOrigin origin = rowOrigin.AtZ(static_cast<float>(z));
        unsigned set = static_cast<unsigned>(sets >> (6 * z)) & 63u;
        const unsigned out = rowOut | (z == 0 ? 1u : 0u) | (z == W - 1 ? 2u : 0u);
        if (out != 0) {
          for (unsigned f = 0; f < 6; ++f) {
            if ((out >> f & 1u) && outside(glm::ivec3(x, y, z) + VoxelData::faceChecks[f])) set |= 1u << f;
          }
        }
        if (set != 0) writer.AddBlock(blocks.kind(row[z]), origin, set);
      }
    }
  }
  writer.Finish();
}

template <class OutsideTransparent>
void BuildChunkMesh(const ChunkData& data, const BlockFaces& blocks, OutsideTransparent&& outside, MeshBuffers& out) {
  BuildChunkMesh(data, blocks, outside, [](int, int, detail::RowMask&) { return false; }, out);
}

}  // namespace cw

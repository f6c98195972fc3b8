/*
 * Flattens the block table into one record per possible block id, so that meshing can copy
 * finished data. Each face gets its atlas coordinates and normals first; a face that is a quad is
 * then also packed into fixed arrays. From the packed faces come the index run of a whole block
 * and the bounds of every face combination. The flags are finally repeated in small arrays of
 * their own for quick lookups.
 */
#include "world/block_faces.hpp"

#include <algorithm>
#include <cstring>

#include <glm/common.hpp>

#include "platform/render/mesh.hpp"
#include "world/voxel_data.hpp"

namespace cw {

// Tiles count from the top left row by row, while v grows upward, so the row is subtracted from 1.
// With 4 tiles a side and s = 0.25, tile 6 is row 1, column 2, and its lower left corner is (0.5,
// 0.5).
glm::vec2 BlockFaces::AddTexture(int textureID, glm::vec2 uv, bool isLava) {
  if (isLava) return uv;
  constexpr float s = VoxelData::NormalizedBlockTextureSize();
  constexpr int N = VoxelData::TextureAtlasSizeInBlocks;
  const int row = textureID / N;
  const int column = textureID - row * N;
  const float x = static_cast<float>(column) * s;
  const float y = 1.0f - static_cast<float>(row) * s - s;
  return {x + uv.x * s, y + uv.y * s};
}

std::vector<glm::vec3> BlockFaces::FaceNormals(const std::vector<glm::vec3>& positions,
                                               const std::vector<int>& triangles) {
  Mesh mesh;
  mesh.SetVertices(positions);
  mesh.SetTriangles(triangles, 0);
  mesh.RecalculateNormals();
  return mesh.normals();
}

void BlockFaces::build(const std::vector<BlockType>& blockTypes) {
  // Runs over all ids, not just the table, so an id past its end keeps the defaults: not solid,
  // transparent, no faces.
  for (std::size_t id = 0; id < kinds_.size(); ++id) {
    Kind kind;
    if (id < blockTypes.size()) {
      const BlockType& block = blockTypes[id];
      kind.solid = block.isSolid;
      kind.transparent = block.isTransparent;
      kind.fatal = block.isFatal;
      // Transparency wins over fatal: a block with both flags goes to the transparent list.
      kind.list = block.isTransparent ? Transparent : (block.isFatal ? Lava : Opaque);
      // A solid kind without a shape draws nothing rather than failing.
      if (block.meshData) {
        for (int f = 0; f < 6 && f < static_cast<int>(block.meshData->faces.size()); ++f) {
          const FaceMeshData& src = block.meshData->faces[static_cast<std::size_t>(f)];
          Face& face = kind.faces[static_cast<std::size_t>(f)];
          const int tile = block.GetTextureID(f);
          for (const VertData& v : src.vertData) {
            face.positions.push_back(v.position);
            face.uvs.push_back(AddTexture(tile, v.uv, block.isFatal));
          }
          const int count = static_cast<int>(src.vertData.size());
          bool valid = src.triangles.size() % 3 == 0;
          for (int t : src.triangles) valid = valid && t >= 0 && t < count;
          // The block table loader rejects such shapes; this guards hand-built tables.
          if (valid) face.triangles = src.triangles;
          // A face with rejected triangles has an empty list and so never counts as a quad.
          face.quad = face.positions.size() == 4 && face.triangles.size() == 6;
          face.normals = FaceNormals(face.positions, face.triangles);
          if (face.quad) {
            // The copies fill the whole packed arrays, which needs exactly four vertices: 4 x 3
            // floats for positions, 4 x 2 for uvs. The quad test guarantees that.
            std::memcpy(face.packed.positions.data(), face.positions.data(), sizeof face.packed.positions);
            std::memcpy(face.packed.uvs.data(), face.uvs.data(), sizeof face.packed.uvs);
            std::memcpy(face.packed.normals.data(), face.normals.data(), sizeof face.packed.normals);
            std::copy(face.triangles.begin(), face.triangles.end(), face.packed.triangles.begin());
          }
          if (!face.positions.empty()) {
            // Starting from a real vertex keeps the origin out of the bounds of a face that does
            // not touch it.
            face.min = face.max = face.positions.front();
            for (const glm::vec3& p : face.positions) {
              face.min = glm::min(face.min, p);
              face.max = glm::max(face.max, p);
            }
          }
        }
      }
    }
    kind.quads = std::all_of(kind.faces.begin(), kind.faces.end(), [](const Face& f) { return f.quad; });
    if (kind.quads) {
      // Each face adds four vertices, so face f is shifted by 4 * f: index 1 of face 2 becomes 9.
      for (std::size_t f = 0; f < 6; ++f)
        for (std::size_t i = 0; i < 6; ++i) kind.blockTriangles[6 * f + i] = kind.faces[f].packed.triangles[i] + 4 * static_cast<int>(f);
    }
    if (kind.solid && kind.quads) {
      kind.faceSetBounds.resize(64);
      // Set 0 has no faces and keeps its zero bounds; starting from the inverted extremes would
      // leave lo above hi.
      for (std::size_t set = 1; set < 64; ++set) {
        Bounds& b = kind.faceSetBounds[set];
        b.lo = {3.0e38f, 3.0e38f, 3.0e38f, 0.0f};
        b.hi = {-3.0e38f, -3.0e38f, -3.0e38f, 0.0f};
        for (std::size_t f = 0; f < 6; ++f) {
          // Bit f selects face f: set 5, binary 101, joins the bounds of faces 0 and 2.
          if ((set >> f & 1) == 0) continue;
          for (glm::length_t a = 0; a < 3; ++a) {
            b.lo[static_cast<std::size_t>(a)] = std::min(b.lo[static_cast<std::size_t>(a)], kind.faces[f].min[a]);
            b.hi[static_cast<std::size_t>(a)] = std::max(b.hi[static_cast<std::size_t>(a)], kind.faces[f].max[a]);
          }
        }
      }
    }
    solid_[id] = kind.solid;
    // A solid opaque kind gives 1, a transparent one that is not solid 65536, and one that is both
    // 65537.
    rowBits_[id] = (kind.solid ? 1u : 0u) | (kind.transparent ? 1u << 16 : 0u);
    transparent_[id] = kind.transparent;
    kinds_[id] = std::move(kind);
  }
}

}  // namespace cw

#pragma once
// Per block id, everything the mesher needs in the form it copies: flags, and for each face the
// vertex positions, the finished texture coordinates and the triangle list it goes to. Built once
// from the block table so the meshing loop does no lookups or arithmetic beyond an offset.
#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "world/block_type.hpp"

namespace cw {

class BlockFaces {
 public:
  enum List : std::uint8_t { Opaque = 0, Transparent = 1, Lava = 2 };

  struct Face {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    // The normals a mesh recalculates from this face's triangles: a face's triangles use only
    // its own vertices, so they are the same wherever the face is placed.
    std::vector<glm::vec3> normals;
    std::vector<int> triangles;
    bool quad = false;  // four vertices and two triangles, the common face the mesher copies fastest
    // A quad's data once more, in one piece next to its flags, so writing it follows no pointers.
    struct Quad {
      std::array<float, 12> positions{};
      std::array<float, 8> uvs{};
      std::array<float, 12> normals{};
      std::array<int, 8> triangles{};  // six used; eight keep the two 16-byte loads in bounds
    } packed;
    glm::vec3 min{0.0f};  // bounds of the positions
    glm::vec3 max{0.0f};
  };
  // Four floats a corner (the last unused), as the mesher loads them.
  struct Bounds {
    std::array<float, 4> lo{};
    std::array<float, 4> hi{};
  };
  struct Kind {
    bool solid = false;
    bool transparent = true;
    bool fatal = false;
    List list = Opaque;
    bool quads = false;  // every face is a quad: the mesher writes such a block in one go
    std::array<Face, 6> faces;
    // For a solid kind of quads: the bounds of each set of faces (bit f for face f), so a
    // block widens the mesh's bounds once rather than once per face.
    std::vector<Bounds> faceSetBounds;
    // For a kind of quads: the indices of all six faces written one after another, relative to
    // the block's first vertex, so a block seen from every side copies them in one run.
    std::array<int, 36> blockTriangles{};
  };

  BlockFaces() { build({}); }
  explicit BlockFaces(const std::vector<BlockType>& blockTypes) { build(blockTypes); }

  // Ids past the end of the table (possible in a downloaded file) act as air.
  const Kind& kind(std::uint8_t id) const { return kinds_[id]; }
  bool transparent(std::uint8_t id) const { return transparent_[id]; }
  bool solid(std::uint8_t id) const { return solid_[id]; }
  // Bit 0 solid, bit 16 transparent: a row's two masks gather with one lookup per voxel.
  std::uint32_t rowBits(std::uint8_t id) const { return rowBits_[id]; }

  // The atlas coordinate of a tile's uv, or the raw uv for fatal blocks.
  static glm::vec2 AddTexture(int textureID, glm::vec2 uv, bool isLava);
  // Recalculated by the engine's mesh rule, so chunk meshes match a full recalculation.
  static std::vector<glm::vec3> FaceNormals(const std::vector<glm::vec3>& positions, const std::vector<int>& triangles);

 private:
  void build(const std::vector<BlockType>& blockTypes);
  std::array<Kind, 256> kinds_;
  std::array<bool, 256> transparent_{};
  std::array<bool, 256> solid_{};
  std::array<std::uint32_t, 256> rowBits_{};
};

}  // namespace cw

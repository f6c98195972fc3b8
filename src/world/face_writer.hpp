#pragma once
// Writes faces straight into the mesh lists. The lists are sized ahead of the writes (a row's
// worth at a time) and trimmed once at the end, so a face costs its own stores and nothing
// else: no per-element size updates and no second copy through a staging buffer. A list's old
// elements are only room to write into; growing past them is the one place memory is cleared.
//
//   FaceWriter writer(out);
//   writer.Reserve(60);                    // per row: room for its faces
//   writer.AddBlock(kind, origin, faces);  // bit f of faces for face f
//   writer.Finish();
#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "world/block_faces.hpp"

namespace cw {

struct MeshBuffers;

namespace detail {

// Four-float lanes (a compiler vector type, so a face is a handful of 16-byte moves on any target).
using Float4 = float __attribute__((vector_size(16)));
using Int4 = int __attribute__((vector_size(16)));
using Int2 = int __attribute__((vector_size(8)));

template <class V, class T>
V loadLanes(const T* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class V, class T>
void storeLanes(T* p, const V& v) {
  std::memcpy(p, &v, sizeof v);
}


// A block's corner in the lane order of four vertices' positions (x y z x | y z x y | z x y z).
struct FaceOrigin {
  explicit FaceOrigin(const glm::vec3& o)
      : xyzx{o.x, o.y, o.z, o.x}, yzxy{o.y, o.z, o.x, o.y}, zxyz{o.z, o.x, o.y, o.z} {}
  glm::vec3 corner() const { return {xyzx[0], xyzx[1], xyzx[2]}; }
  // The block z further along z, from a row's origin at z 0.
  FaceOrigin AtZ(float z) const {
    FaceOrigin o = *this;
    o.xyzx += Float4{0.0f, 0.0f, z, 0.0f};
    o.yzxy += Float4{0.0f, z, 0.0f, 0.0f};
    o.zxyz += Float4{z, 0.0f, 0.0f, z};
    return o;
  }
  Float4 xyzx, yzxy, zxyz;
};

inline constexpr float kNoBound = 3.0e38f;

class FaceWriter {
 public:
  // Starts empty: whatever the lists hold is overwritten.
  explicit FaceWriter(MeshBuffers& out);

  // Room for `quads` more quads in any one list until the next Reserve.
  void Reserve(std::size_t quads) {
    reservedQuads_ = quads;
    bool fits = vertexCount_ + quads * 4 <= vertexRoom_;
    for (std::size_t l = 0; l < 3; ++l) fits = fits && indexCount_[l] + quads * 6 <= indexRoom_[l];
    if (!fits) grow(quads * 4, {quads * 6, quads * 6, quads * 6});
  }

  // The faces in `faces` (bit f for face f) of a block, in face order. A block of quads takes
  // the room Reserve made and is written from locals, so the counts go back to the writer, and
  // the bounds widen, once a block rather than once a face.
  [[gnu::always_inline]] void AddBlock(const BlockFaces::Kind& kind, const FaceOrigin& origin, unsigned faces) {
    if (!kind.quads) {
      addFaces(kind, origin, faces);
      return;
    }
    const std::size_t list = kind.list;
    float* v = &vertices_[vertexCount_].x;
    float* uv = &uvs_[vertexCount_].x;
    float* n = &normals_[vertexCount_].x;
    int* t = indices_[list] + indexCount_[list];
    const int start = static_cast<int>(vertexCount_);
    Int4 next = {start, start, start, start};
    if (faces == 63u) {
      // A block seen from every side (a lone block, a checkerboard): the six faces unrolled, at
      // fixed offsets, with no per-face bit scan.
#pragma GCC unroll 6
      for (std::size_t f = 0; f < 6; ++f) writeQuadVertices(kind.faces[f].packed, origin, v + 12 * f, uv + 8 * f, n + 12 * f);
#pragma GCC unroll 9
      for (std::size_t i = 0; i < 36; i += 4) storeLanes(t + i, loadLanes<Int4>(kind.blockTriangles.data() + i) + next);
      t += 36;
      next += 24;
    } else {
      for (unsigned left = faces; left != 0; left &= left - 1) {
        writeQuad(kind.faces[static_cast<std::size_t>(__builtin_ctz(left))].packed, origin, v, uv, n, t, next);
        v += 12;
        uv += 8;
        n += 12;
        t += 6;
        next += 4;
      }
    }
    const BlockFaces::Bounds& b = kind.faceSetBounds[faces];
    const Float4 lo = loadLanes<Float4>(b.lo.data()) + origin.xyzx;
    const Float4 hi = loadLanes<Float4>(b.hi.data()) + origin.xyzx;
    min_ = lo < min_ ? lo : min_;
    max_ = hi > max_ ? hi : max_;
    vertexCount_ = static_cast<std::size_t>(next[0]);
    indexCount_[list] = static_cast<std::size_t>(t - indices_[list]);
  }

  // One quad at the given places; its indices start at next[0].
  [[gnu::always_inline]] static void writeQuad(const BlockFaces::Face::Quad& q, const FaceOrigin& origin, float* v,
                                               float* uv, float* n, int* t, Int4 next) {
    writeQuadVertices(q, origin, v, uv, n);
    storeLanes(t, loadLanes<Int4>(q.triangles.data()) + next);
    // The last two indices as one eight-byte move.
    storeLanes(t + 4, loadLanes<Int2>(q.triangles.data() + 4) + Int2{next[0], next[0]});
  }
  [[gnu::always_inline]] static void writeQuadVertices(const BlockFaces::Face::Quad& q, const FaceOrigin& origin,
                                                       float* v, float* uv, float* n) {
    storeLanes(v, loadLanes<Float4>(q.positions.data()) + origin.xyzx);
    storeLanes(v + 4, loadLanes<Float4>(q.positions.data() + 4) + origin.yzxy);
    storeLanes(v + 8, loadLanes<Float4>(q.positions.data() + 8) + origin.zxyz);
    storeLanes(uv, loadLanes<Float4>(q.uvs.data()));
    storeLanes(uv + 4, loadLanes<Float4>(q.uvs.data() + 4));
    storeLanes(n, loadLanes<Float4>(q.normals.data()));
    storeLanes(n + 4, loadLanes<Float4>(q.normals.data() + 4));
    storeLanes(n + 8, loadLanes<Float4>(q.normals.data() + 8));
  }

  // Trims the lists to what was written and hands over the vertex count and the bounds.
  void Finish();

 private:
  void grow(std::size_t vertices, std::array<std::size_t, 3> indices);
  // Any other shape: each face makes its own room and keeps the reserve whole.
  void addFaces(const BlockFaces::Kind& kind, const FaceOrigin& origin, unsigned faces);

  MeshBuffers& out_;
  glm::vec3* vertices_ = nullptr;
  glm::vec2* uvs_ = nullptr;
  glm::vec3* normals_ = nullptr;
  std::array<int*, 3> indices_{};
  std::size_t reservedQuads_ = 0;
  std::size_t vertexCount_ = 0;
  std::size_t vertexRoom_ = 0;
  std::array<std::size_t, 3> indexCount_{};
  std::array<std::size_t, 3> indexRoom_{};
  // Bounds so far; x y z in the first three lanes, the fourth is never read.
  Float4 min_ = {kNoBound, kNoBound, kNoBound, kNoBound};
  Float4 max_ = {-kNoBound, -kNoBound, -kNoBound, -kNoBound};
};

}  // namespace detail
}  // namespace cw

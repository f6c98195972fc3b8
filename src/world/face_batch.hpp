#pragma once
// Gathers a few hundred faces in fixed arrays and hands them to the mesh lists one copy per list.
// Appending element by element made every face pay for eighteen size updates, which cost more
// than the face data itself; the order of vertices and of each triangle list stays as emitted.
#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "world/block_faces.hpp"

namespace cw {

struct MeshBuffers;

namespace detail {

class FaceBatch {
 public:
  static constexpr std::size_t MaxVertices = 256;
  static constexpr std::size_t MaxIndices = 384;

  // `base` is the vertex count of the lists the batch adds to.
  explicit FaceBatch(int base) : base_(base) {}

  void Add(const BlockFaces::Face& face, const glm::vec3& origin, std::size_t list, MeshBuffers& out) {
    if (face.quad) {
      if (vertexCount_ + 4 > MaxVertices || indexCount_[list] + 6 > MaxIndices) Flush(out);
      addQuad(face, origin, list);
      return;
    }
    if (face.positions.empty()) return;
    addGeneral(face, origin, list, out);
  }

  // Moves the gathered faces to the lists; the batch is empty afterwards.
  void Flush(MeshBuffers& out);

 private:
  void addGeneral(const BlockFaces::Face& face, const glm::vec3& origin, std::size_t list, MeshBuffers& out);

  // Four-float lanes (a compiler vector type, so the copy is a handful of 16-byte moves on any
  // target): positions are the face's twelve floats plus the origin repeated as x y z x | y z x y | z x y z.
  using Float4 = float __attribute__((vector_size(16)));
  using Int4 = int __attribute__((vector_size(16)));
  template <class V, class T>
  static V load(const T* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  template <class V, class T>
  static void store(T* p, const V& v) {
    std::memcpy(p, &v, sizeof v);
  }

  void addQuad(const BlockFaces::Face& face, const glm::vec3& origin, std::size_t list) {
    const Float4 o0 = {origin.x, origin.y, origin.z, origin.x};
    const Float4 o1 = {origin.y, origin.z, origin.x, origin.y};
    const Float4 o2 = {origin.z, origin.x, origin.y, origin.z};
    const float* p = &face.positions[0].x;
    float* v = &vertices_[vertexCount_].x;
    store(v, load<Float4>(p) + o0);
    store(v + 4, load<Float4>(p + 4) + o1);
    store(v + 8, load<Float4>(p + 8) + o2);
    const float* uv = &face.uvs[0].x;
    float* uvOut = &uvs_[vertexCount_].x;
    store(uvOut, load<Float4>(uv));
    store(uvOut + 4, load<Float4>(uv + 4));
    const float* n = &face.normals[0].x;
    float* nOut = &normals_[vertexCount_].x;
    store(nOut, load<Float4>(n));
    store(nOut + 4, load<Float4>(n + 4));
    store(nOut + 8, load<Float4>(n + 8));
    const int first = base_ + static_cast<int>(vertexCount_);
    const int* t = face.triangles.data();
    int* tOut = &indices_[list][indexCount_[list]];
    store(tOut, load<Int4>(t) + first);
    tOut[4] = t[4] + first;
    tOut[5] = t[5] + first;
    grow(face, origin);
    vertexCount_ += 4;
    indexCount_[list] += 6;
  }

  // Widens the batch's bounds by the face's own, placed at origin.
  void grow(const BlockFaces::Face& face, const glm::vec3& origin) {
    const Float4 corner = {origin.x, origin.y, origin.z, 0.0f};
    const Float4 lo = Float4{face.min.x, face.min.y, face.min.z, 0.0f} + corner;
    const Float4 hi = Float4{face.max.x, face.max.y, face.max.z, 0.0f} + corner;
    min_ = lo < min_ ? lo : min_;
    max_ = hi > max_ ? hi : max_;
  }
  bool hasBounds() const { return min_[0] <= max_[0]; }

  static constexpr float NoBound = 3.0e38f;
  int base_;
  std::size_t vertexCount_ = 0;
  std::array<std::size_t, 3> indexCount_{};
  // Empty bounds until the first face.
  Float4 min_ = {NoBound, NoBound, NoBound, NoBound};
  Float4 max_ = {-NoBound, -NoBound, -NoBound, -NoBound};
  std::array<glm::vec3, MaxVertices> vertices_;
  std::array<glm::vec2, MaxVertices> uvs_;
  std::array<glm::vec3, MaxVertices> normals_;
  std::array<std::array<int, MaxIndices>, 3> indices_;
};

}  // namespace detail
}  // namespace cw

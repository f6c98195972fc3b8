#include "world/face_writer.hpp"

#include <algorithm>

#include "world/chunk_mesher.hpp"

namespace cw::detail {

FaceWriter::FaceWriter(MeshBuffers& out) : out_(out) { grow(0, {0, 0, 0}); }

// Exactly what is asked for: the vector's own capacity growth keeps reallocation rare, and room
// beyond the final count would only be cleared to be trimmed again.
void FaceWriter::grow(std::size_t vertices, std::array<std::size_t, 3> indices) {
  const std::size_t size = vertexCount_ + vertices;
  out_.vertices.resize(std::max(size, out_.vertices.size()));
  out_.uvs.resize(std::max(size, out_.uvs.size()));
  out_.normals.resize(std::max(size, out_.normals.size()));
  vertices_ = out_.vertices.data();
  uvs_ = out_.uvs.data();
  normals_ = out_.normals.data();
  vertexRoom_ = std::min({out_.vertices.size(), out_.uvs.size(), out_.normals.size()});
  for (std::size_t l = 0; l < 3; ++l) {
    std::vector<int>& list = out_.list(l);
    list.resize(std::max(indexCount_[l] + indices[l], list.size()));
    indices_[l] = list.data();
    indexRoom_[l] = list.size();
  }
}

void FaceWriter::addFaces(const BlockFaces::Kind& kind, const FaceOrigin& origin, unsigned faces) {
  const glm::vec3 corner = origin.corner();
  const std::size_t list = kind.list;
  for (std::size_t f = 0; f < 6; ++f) {
    const BlockFaces::Face& face = kind.faces[f];
    if ((faces >> f & 1u) == 0 || face.positions.empty()) continue;
    const std::size_t count = face.positions.size();
    const std::size_t reserve = reservedQuads_;
    std::array<std::size_t, 3> more = {reserve * 6, reserve * 6, reserve * 6};
    more[list] += face.triangles.size();
    bool fits = vertexCount_ + count + reserve * 4 <= vertexRoom_;
    for (std::size_t l = 0; l < 3; ++l) fits = fits && indexCount_[l] + more[l] <= indexRoom_[l];
    if (!fits) grow(count + reserve * 4, more);
    const Float4 lo = Float4{face.min.x, face.min.y, face.min.z, 0.0f} + origin.xyzx;
    const Float4 hi = Float4{face.max.x, face.max.y, face.max.z, 0.0f} + origin.xyzx;
    min_ = lo < min_ ? lo : min_;
    max_ = hi > max_ ? hi : max_;
    const int first = static_cast<int>(vertexCount_);
    for (std::size_t i = 0; i < count; ++i) {
      vertices_[vertexCount_ + i] = corner + face.positions[i];
      uvs_[vertexCount_ + i] = face.uvs[i];
      normals_[vertexCount_ + i] = face.normals[i];
    }
    int* out = indices_[list] + indexCount_[list];
    for (int t : face.triangles) *out++ = first + t;
    vertexCount_ += count;
    indexCount_[list] += face.triangles.size();
  }
}

void FaceWriter::Finish() {
  out_.vertices.resize(vertexCount_);
  out_.uvs.resize(vertexCount_);
  out_.normals.resize(vertexCount_);
  for (std::size_t l = 0; l < 3; ++l) out_.list(l).resize(indexCount_[l]);
  out_.vertexIndex = static_cast<int>(vertexCount_);
  if (vertexCount_ == 0) {
    out_.boundsMin = out_.boundsMax = glm::vec3(0.0f);
  } else {
    out_.boundsMin = glm::vec3(min_[0], min_[1], min_[2]);
    out_.boundsMax = glm::vec3(max_[0], max_[1], max_[2]);
  }
}

}  // namespace cw::detail

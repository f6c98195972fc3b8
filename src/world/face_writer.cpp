/*
 * Writes faces straight into the mesh lists, whose sizes act as room while a build runs. The
 * constructor sizes them from the previous build's counts, grow enlarges them and refreshes the
 * cached pointers, addFaces copies faces in and widens the bounds, and Finish trims the lists and
 * publishes counts and bounds. Until Finish has run, a list's size does not tell how much was
 * written, and resizing one elsewhere could leave a cached pointer dangling.
 */
#include "world/face_writer.hpp"

#include <algorithm>

#include "world/chunk_mesher.hpp"

namespace cw::detail {

namespace {

// A row's worth beyond the last build's counts.
constexpr std::size_t kRowQuads = 6 * VoxelData::ChunkWidth;

// Only grows, since a list may already hold faces up to the writer's counts.
template <class T>
void sizeAtLeast(std::vector<T>& list, std::size_t size) {
  if (list.size() < size) list.resize(size);
}

}  // namespace

// Sized once for what the last build wrote: a rebuild of a column that changed little grows
// nothing, and room beyond the final count is cleared only to be trimmed again.
FaceWriter::FaceWriter(MeshBuffers& out) : out_(out) {
  sizeAtLeast(out.vertices, out.lastVertices + kRowQuads * 4);
  sizeAtLeast(out.uvs, out.lastVertices + kRowQuads * 4);
  sizeAtLeast(out.normals, out.lastVertices + kRowQuads * 4);
  for (std::size_t l = 0; l < 3; ++l) sizeAtLeast(out.list(l), out.lastIndices[l] + kRowQuads * 6);
  // Asks for no extra room; the call sets the cached pointers and room.
  grow(0, {0, 0, 0});
}

// Past that, at least doubling, so a first build grows a handful of times rather than every row.
void FaceWriter::grow(std::size_t vertices, std::array<std::size_t, 3> indices) {
  // The smallest size decides, as one vertex count indexes all three lists.
  const std::size_t room = std::min({out_.vertices.size(), out_.uvs.size(), out_.normals.size()});
  if (vertexCount_ + vertices > room) {
    // With room for 240, 238 written and 4 more wanted, the new size is 480, not 242.
    const std::size_t size = std::max(vertexCount_ + vertices, 2 * room);
    sizeAtLeast(out_.vertices, size);
    sizeAtLeast(out_.uvs, size);
    sizeAtLeast(out_.normals, size);
  }
  // Resizing may move a list's storage, so the pointers are taken again.
  vertices_ = out_.vertices.data();
  uvs_ = out_.uvs.data();
  normals_ = out_.normals.data();
  vertexRoom_ = std::min({out_.vertices.size(), out_.uvs.size(), out_.normals.size()});
  for (std::size_t l = 0; l < 3; ++l) {
    std::vector<int>& list = out_.list(l);
    if (indexCount_[l] + indices[l] > list.size()) sizeAtLeast(list, std::max(indexCount_[l] + indices[l], 2 * list.size()));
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
    // The reserved quads must still fit after this face, at 4 vertices and 6 indices each; the
    // index room is kept in all three lists.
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
  // Cuts off unused room and any elements left from an earlier build.
  out_.vertices.resize(vertexCount_);
  out_.uvs.resize(vertexCount_);
  out_.normals.resize(vertexCount_);
  for (std::size_t l = 0; l < 3; ++l) out_.list(l).resize(indexCount_[l]);
  out_.vertexIndex = static_cast<int>(vertexCount_);
  out_.lastVertices = vertexCount_;
  out_.lastIndices = indexCount_;
  // Without vertices there is no box to publish, so both corners become zero.
  if (vertexCount_ == 0) {
    out_.boundsMin = out_.boundsMax = glm::vec3(0.0f);
  } else {
    out_.boundsMin = glm::vec3(min_[0], min_[1], min_[2]);
    out_.boundsMax = glm::vec3(max_[0], max_[1], max_[2]);
  }
}

}  // namespace cw::detail

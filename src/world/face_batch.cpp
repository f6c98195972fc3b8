/*
 * Gathers faces in fixed arrays and appends them to the mesh lists in blocks. Indices are stored
 * already offset by base_, the mesh's vertex count at the last flush, so nothing else may append
 * vertices while faces wait here. A last Flush is needed to deliver what remains.
 */
#include "world/face_batch.hpp"

#include "world/chunk_mesher.hpp"

namespace cw::detail {

void FaceBatch::addGeneral(const BlockFaces::Face& face, const glm::vec3& origin, std::size_t list,
                           MeshBuffers& out) {
  const std::size_t count = face.positions.size();
  if (vertexCount_ + count > MaxVertices || indexCount_[list] + face.triangles.size() > MaxIndices) Flush(out);
  if (count > MaxVertices || face.triangles.size() > MaxIndices) {
    // Larger than the whole batch: straight to the lists (the batch is empty now).
    grow(face, origin);
    // Carries only the bounds just grown, as the batch holds no vertices here. It must come before
    // vertexIndex is raised, because Flush takes a zero vertexIndex to mean that the mesh has no
    // bounds yet.
    Flush(out);
    std::vector<int>& target = out.list(list);
    for (const glm::vec3& p : face.positions) out.vertices.push_back(origin + p);
    out.uvs.insert(out.uvs.end(), face.uvs.begin(), face.uvs.end());
    out.normals.insert(out.normals.end(), face.normals.begin(), face.normals.end());
    for (int t : face.triangles) target.push_back(out.vertexIndex + t);
    out.vertexIndex += static_cast<int>(count);
    base_ = out.vertexIndex;
    return;
  }
  grow(face, origin);
  // With base_ 100 and 8 vertices waiting, a face's index 2 is stored as 110.
  const int first = base_ + static_cast<int>(vertexCount_);
  for (std::size_t i = 0; i < count; ++i) {
    vertices_[vertexCount_ + i] = origin + face.positions[i];
    uvs_[vertexCount_ + i] = face.uvs[i];
    normals_[vertexCount_ + i] = face.normals[i];
  }
  for (int t : face.triangles) indices_[list][indexCount_[list]++] = first + t;
  vertexCount_ += count;
}

void FaceBatch::Flush(MeshBuffers& out) {
  if (hasBounds()) {
    const glm::vec3 lo(min_[0], min_[1], min_[2]);
    const glm::vec3 hi(max_[0], max_[1], max_[2]);
    if (out.vertexIndex == 0) {
      out.boundsMin = lo;
      out.boundsMax = hi;
    } else {
      out.boundsMin = glm::min(out.boundsMin, lo);
      out.boundsMax = glm::max(out.boundsMax, hi);
    }
  }
  const auto n = static_cast<std::ptrdiff_t>(vertexCount_);
  out.vertices.insert(out.vertices.end(), vertices_.begin(), vertices_.begin() + n);
  out.uvs.insert(out.uvs.end(), uvs_.begin(), uvs_.begin() + n);
  out.normals.insert(out.normals.end(), normals_.begin(), normals_.begin() + n);
  for (std::size_t l = 0; l < indices_.size(); ++l) {
    std::vector<int>& target = out.list(l);
    target.insert(target.end(), indices_[l].begin(), indices_[l].begin() + static_cast<std::ptrdiff_t>(indexCount_[l]));
  }
  out.vertexIndex += static_cast<int>(vertexCount_);
  base_ = out.vertexIndex;
  vertexCount_ = 0;
  indexCount_ = {};
  // Inverted bounds mark the batch as empty, so a second Flush in a row leaves the mesh's bounds
  // alone.
  min_ = Float4{NoBound, NoBound, NoBound, NoBound};
  max_ = -min_;
}

}  // namespace cw::detail

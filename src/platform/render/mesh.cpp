/*
 * Stores vertex attributes and index lists, checking indices as they arrive and keeping each
 * sub-mesh's largest one. The by-value setters pass through the swapping versions, so both follow
 * the same rules. Vertices go in before triangles, because indices are checked against the current
 * vertex count. Replacing vertices later does not recheck the lists; IsSubMeshDrawable compares
 * the stored maximum with the new count instead.
 */
#include "platform/render/mesh.hpp"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "platform/log.hpp"

namespace cw {

// One sub-mesh exists from the start, so sub-mesh 0 takes triangles without a SetSubMeshCount
// call.
Mesh::Mesh() : subMeshes_(1) {}

void Mesh::SetVertices(std::vector<glm::vec3> vertices) { SwapVertices(vertices); }

// Only the bounds follow the new vertices; normals and texture coordinates stay as they were until
// set or recalculated.
void Mesh::SwapVertices(std::vector<glm::vec3>& vertices) {
  vertices_.swap(vertices);
  updateBounds();
  changed();
}

void Mesh::SwapUVs(std::vector<glm::vec2>& uv) {
  uv_.swap(uv);
  changed();
}

void Mesh::SwapNormals(std::vector<glm::vec3>& normals) {
  normals_.swap(normals);
  changed();
}

void Mesh::updateBounds() {
  boundsMin_ = boundsMax_ = glm::vec3(0.0f);
  // An empty mesh keeps zero bounds, and the code below needs a first vertex to start from.
  if (vertices_.empty()) return;
  // Plain float compares on each axis keep this loop cheap for meshes of 100k vertices.
  float lo[3] = {vertices_[0].x, vertices_[0].y, vertices_[0].z};
  float hi[3] = {lo[0], lo[1], lo[2]};
  for (const glm::vec3& v : vertices_) {
    for (int i = 0; i < 3; ++i) {
      lo[i] = v[i] < lo[i] ? v[i] : lo[i];
      hi[i] = v[i] > hi[i] ? v[i] : hi[i];
    }
  }
  boundsMin_ = glm::vec3(lo[0], lo[1], lo[2]);
  boundsMax_ = glm::vec3(hi[0], hi[1], hi[2]);
}

void Mesh::SetUVs(std::vector<glm::vec2> uv) { SwapUVs(uv); }

void Mesh::SetNormals(std::vector<glm::vec3> normals) { SwapNormals(normals); }

void Mesh::SetSubMeshCount(int count) {
  // A negative count is treated as 0, and the sub-meshes that remain keep their triangles.
  subMeshes_.resize(static_cast<std::size_t>(std::max(count, 0)));
  changed();
}

bool Mesh::SetTriangles(std::vector<int> triangles, int subMesh) { return SwapTriangles(triangles, subMesh); }

bool Mesh::SwapTriangles(std::vector<int>& triangles, int subMesh) {
  int maxIndex = -1;
  // Checking comes before the swap, so a refused list leaves both the mesh and the caller's vector
  // as they were.
  if (!checkTriangles(triangles, subMesh, maxIndex)) return false;
  auto& target = subMeshes_[static_cast<std::size_t>(subMesh)];
  target.triangles.swap(triangles);
  target.maxIndex = maxIndex;
  changed();
  return true;
}

// The bounds are stored as given and must enclose every vertex: with a box too small,
// TouchedByPointLight and TouchedByShadow could miss the item.
void Mesh::SwapVertices(std::vector<glm::vec3>& vertices, glm::vec3 boundsMin, glm::vec3 boundsMax) {
  vertices_.swap(vertices);
  boundsMin_ = vertices_.empty() ? glm::vec3(0.0f) : boundsMin;
  boundsMax_ = vertices_.empty() ? glm::vec3(0.0f) : boundsMax;
  changed();
}

bool Mesh::SwapTriangles(std::vector<int>& triangles, int subMesh, int maxIndex) {
  // Only maxIndex is compared here, not the indices themselves. If it is too high, the full scan
  // decides and may still accept the list: with 100 vertices, a stated 120 passes when the real
  // largest index is 99.
  if (subMesh < 0 || subMesh >= subMeshCount() || triangles.size() % 3 != 0 ||
      maxIndex >= static_cast<int>(vertices_.size())) {
    return SwapTriangles(triangles, subMesh);  // let the checked path report it
  }
  auto& target = subMeshes_[static_cast<std::size_t>(subMesh)];
  target.triangles.swap(triangles);
  // An empty list refers to no vertex, so -1 keeps it drawable at any vertex count, even 0.
  target.maxIndex = target.triangles.empty() ? -1 : maxIndex;
  changed();
  return true;
}

bool Mesh::checkTriangles(const std::vector<int>& triangles, int subMesh, int& maxIndex) const {
  if (subMesh < 0 || subMesh >= subMeshCount()) {
    Log::Write("Mesh.SetTriangles: sub-mesh " + std::to_string(subMesh) + " out of range (count " +
               std::to_string(subMeshCount()) + ")");
    return false;
  }
  if (triangles.size() % 3 != 0) {
    Log::Write("Mesh.SetTriangles: index count " + std::to_string(triangles.size()) + " is not a multiple of 3");
    return false;
  }
  // One branch-free pass (it vectorises), then a single check of both ends.
  int minIndex = 0;
  // These starting values let an empty list pass even when there are no vertices; minIndex drops
  // below 0 only for a negative index.
  maxIndex = -1;
  for (int index : triangles) {
    minIndex = std::min(minIndex, index);
    maxIndex = std::max(maxIndex, index);
  }
  const int count = static_cast<int>(vertices_.size());
  if (minIndex < 0 || maxIndex >= count) {
    Log::Write("Mesh.SetTriangles: index " + std::to_string(minIndex < 0 ? minIndex : maxIndex) + " outside " +
               std::to_string(count) + " vertices");
    return false;
  }
  return true;
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
  // The static empty list gives a bad sub-mesh index something to refer to that outlives the call.
  static const std::vector<int> none;
  if (subMesh < 0 || subMesh >= subMeshCount()) return none;
  return subMeshes_[static_cast<std::size_t>(subMesh)].triangles;
}

bool Mesh::IsSubMeshDrawable(int subMesh) const {
  if (subMesh < 0 || subMesh >= subMeshCount()) return false;
  // Comparing the stored maximum avoids a scan: after a cut to 60 vertices, a list reaching index
  // 99 is refused.
  return subMeshes_[static_cast<std::size_t>(subMesh)].maxIndex < static_cast<int>(vertices_.size());
}

void Mesh::RecalculateNormals() {
  // The unnormalised cross product is twice the triangle's area, so summing it weights by area.
  std::vector<glm::vec3> sums(vertices_.size(), glm::vec3(0.0f));
  for (int s = 0; s < subMeshCount(); ++s) {
    // The vertices may have shrunk since these triangles were set, and their indices would then
    // read past the end.
    if (!IsSubMeshDrawable(s)) continue;
    const auto& tris = subMeshes_[static_cast<std::size_t>(s)].triangles;
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
      const auto a = static_cast<std::size_t>(tris[i]);
      const auto b = static_cast<std::size_t>(tris[i + 1]);
      const auto c = static_cast<std::size_t>(tris[i + 2]);
      // Clockwise seen from the front (y up, z forward), so this points out of the front face.
      const glm::vec3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
      sums[a] += n;
      sums[b] += n;
      sums[c] += n;
    }
  }
  for (auto& n : sums) {
    const float length = glm::length(n);
    // The sum is zero for unused vertices, for triangles without area and where opposite faces
    // cancel out; dividing by that length would give NaN.
    n = length > 0.0f ? n / length : glm::vec3(0.0f);
  }
  normals_ = std::move(sums);
  changed();
}

void Mesh::Clear() {
  vertices_.clear();
  uv_.clear();
  normals_.clear();
  // The sub-mesh count survives, each one going back to no triangles and maxIndex -1.
  for (auto& s : subMeshes_) s = SubMesh{};
  boundsMin_ = boundsMax_ = glm::vec3(0.0f);
  changed();
}

// Counts the elements in use, not the capacity the vectors hold in reserve.
std::size_t Mesh::cpuBytes() const {
  std::size_t bytes = vertices_.size() * sizeof(glm::vec3) + uv_.size() * sizeof(glm::vec2) +
                      normals_.size() * sizeof(glm::vec3);
  for (const auto& s : subMeshes_) bytes += s.triangles.size() * sizeof(int);
  return bytes;
}

}  // namespace cw

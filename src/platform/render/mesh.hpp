#pragma once
// Triangle geometry on the CPU, split into sub-meshes that share one vertex list.
// Every change bumps version() so a GPU copy knows when to upload again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace cw {

class Mesh {
 public:
  Mesh();

  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<glm::vec2>& uv() const { return uv_; }
  const std::vector<glm::vec3>& normals() const { return normals_; }
  void SetVertices(std::vector<glm::vec3> vertices);
  // One entry per vertex; a shorter list leaves the remaining vertices at zero when drawn.
  void SetUVs(std::vector<glm::vec2> uv);
  void SetNormals(std::vector<glm::vec3> normals);

  // Like the setters, but the caller gets the mesh's previous list back in exchange, so a mesh
  // rebuilt often refills the same buffers instead of allocating new ones.
  void SwapVertices(std::vector<glm::vec3>& vertices);
  void SwapUVs(std::vector<glm::vec2>& uv);
  void SwapNormals(std::vector<glm::vec3>& normals);
  bool SwapTriangles(std::vector<int>& triangles, int subMesh);
  // For builders that know their results: vertices with their bounds, and an index list whose
  // largest index is at most maxIndex (below the vertex count). Nothing is scanned again.
  void SwapVertices(std::vector<glm::vec3>& vertices, glm::vec3 boundsMin, glm::vec3 boundsMax);
  bool SwapTriangles(std::vector<int>& triangles, int subMesh, int maxIndex);

  int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  // Growing adds empty sub-meshes; shrinking drops the last ones.
  void SetSubMeshCount(int count);
  // Three indices per triangle, each below the vertex count; a list that breaks either rule,
  // or a sub-mesh index out of range, is logged and leaves the mesh unchanged.
  bool SetTriangles(std::vector<int> triangles, int subMesh);
  const std::vector<int>& GetTriangles(int subMesh) const;
  // True when every index of the sub-mesh names an existing vertex (vertices may shrink later).
  bool IsSubMeshDrawable(int subMesh) const;

  // Area-weighted vertex normals from all sub-meshes' triangles; vertices are not merged,
  // so a face with its own vertices stays flat. A vertex no triangle uses gets (0, 0, 0).
  void RecalculateNormals();
  void Clear();

  glm::vec3 boundsMin() const { return boundsMin_; }
  glm::vec3 boundsMax() const { return boundsMax_; }
  glm::vec3 boundsCenter() const { return (boundsMin_ + boundsMax_) * 0.5f; }

  std::uint64_t version() const { return version_; }
  // Bytes held by the vertex attributes and index lists.
  std::size_t cpuBytes() const;

 private:
  struct SubMesh {
    std::vector<int> triangles;
    int maxIndex = -1;
  };
  void changed() { ++version_; }
  void updateBounds();
  bool checkTriangles(const std::vector<int>& triangles, int subMesh, int& maxIndex) const;

  std::vector<glm::vec3> vertices_;
  std::vector<glm::vec2> uv_;
  std::vector<glm::vec3> normals_;
  std::vector<SubMesh> subMeshes_;
  glm::vec3 boundsMin_{0.0f};
  glm::vec3 boundsMax_{0.0f};
  std::uint64_t version_ = 0;
};

}  // namespace cw

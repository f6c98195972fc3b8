#pragma once
// GPU copies of meshes: one vertex array, one interleaved vertex buffer and one index buffer
// per mesh, each sub-mesh a range of that index buffer. A copy is uploaded again when its
// mesh's version changes and freed once the mesh itself is gone.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "platform/render/mesh.hpp"

namespace cw::sdl {

struct GlMesh {
  struct Range {
    std::size_t firstIndex = 0;
    GLsizei count = 0;
  };
  GLuint vertexArray = 0;
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;
  std::vector<Range> subMeshes;
  std::uint64_t version = 0;
  std::size_t gpuBytes = 0;
  std::weak_ptr<const Mesh> owner;
};

class GlMeshCache {
 public:
  GlMeshCache() = default;
  ~GlMeshCache();
  GlMeshCache(const GlMeshCache&) = delete;
  GlMeshCache& operator=(const GlMeshCache&) = delete;

  const GlMesh& Get(const std::shared_ptr<const Mesh>& mesh);
  // Frees the copies of meshes nobody holds any more.
  void Sweep();

  std::size_t size() const { return meshes_.size(); }
  std::size_t gpuBytes() const;
  std::uint64_t uploads() const { return uploads_; }

 private:
  void upload(const Mesh& mesh, GlMesh& target);
  void writeTileUvs(const std::vector<int>& triangles, const std::vector<glm::vec2>& uv);
  static void release(GlMesh& mesh);

  std::unordered_map<const Mesh*, GlMesh> meshes_;
  std::uint64_t uploads_ = 0;
  std::vector<float> vertexScratch_;
  std::vector<std::uint32_t> indexScratch_;
};

}  // namespace cw::sdl

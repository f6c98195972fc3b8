#pragma once
// The visible form of one chunk column: a scene object at the column's corner with one mesh of
// three sub-meshes (opaque, transparent, lava), rebuilt whole on every edit.
#include <array>
#include <memory>

#include <glm/vec3.hpp>

#include "platform/render/material.hpp"
#include "world/chunk_coord.hpp"
#include "world/chunk_data.hpp"
#include "world/chunk_mesher.hpp"

namespace cw {

class GameObject;
class MeshFilter;
class MeshRenderer;
class MeshCollider;
class World;

// The mesh lists (vertexIndex, vertices, uvs, triangles, transparentTriangles, lavaTriangles)
// come from MeshBuffers. They are a build's working buffers, reused from build to build: the
// finished lists move into the mesh, and the mesh's previous ones come back to be refilled.
class Chunk : public MeshBuffers {
 public:
  ChunkCoord coord;
  GameObject* chunkObject = nullptr;
  MeshRenderer* meshRenderer = nullptr;
  MeshFilter* meshFilter = nullptr;
  MeshCollider* meshCollider = nullptr;
  std::array<std::shared_ptr<Material>, 3> materials;
  std::shared_ptr<ChunkData> chunkData;

  Chunk(ChunkCoord coordIn, World& world);
  Chunk(const Chunk&) = delete;
  Chunk& operator=(const Chunk&) = delete;

  void Init();
  void UpdateChunk();
  void EditVoxel(glm::vec3 pos, std::uint8_t newID);

  bool isActive() const { return _isActive; }
  void setIsActive(bool value);
  glm::vec3 position() const;

 private:
  void CreateMesh();
  void UpdateSurroundingVoxels(int x, int y, int z);

  World& world_;
  bool _isActive = true;
};

}  // namespace cw

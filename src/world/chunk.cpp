#include "world/chunk.hpp"

#include <cmath>
#include <string>

#include "world/object_names.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "world/world.hpp"

namespace cw {

Chunk::Chunk(ChunkCoord coordIn, World& world) : coord(coordIn), world_(world) { Init(); }

void Chunk::Init() {
  Engine& engine = world_.engine();
  chunkObject = engine.CreateObject("Chunk " + std::to_string(coord.x) + ", " + std::to_string(coord.z));
  chunkObject->SetTag(Tags::World);
  meshFilter = chunkObject->AddComponent<MeshFilter>();
  meshRenderer = chunkObject->AddComponent<MeshRenderer>();
  meshFilter->mesh = std::make_shared<Mesh>();
  // The editor's character collides with the voxels itself; only the play scene needs colliders.
  if (!world_.mode) {
    meshCollider = chunkObject->AddComponent<MeshCollider>();
    meshCollider->sharedMesh = meshFilter->mesh;
  }
  materials = {world_.material, world_.transparentMaterial, world_.lavaMaterial};
  meshRenderer->materials.assign(materials.begin(), materials.end());
  chunkObject->SetParent(world_.gameObject(), false);
  const glm::vec3 corner = position();
  chunkObject->transform().SetPosition(corner);
  chunkData = world_.worldData->RequestChunk(
      {static_cast<int>(corner.x), static_cast<int>(corner.z)}, true);
  UpdateChunk();
}

void Chunk::setIsActive(bool value) {
  _isActive = value;
  if (chunkObject) chunkObject->SetActive(value);
}

glm::vec3 Chunk::position() const {
  return {static_cast<float>(coord.x * VoxelData::ChunkWidth), 0.0f,
          static_cast<float>(coord.z * VoxelData::ChunkWidth)};
}

void Chunk::UpdateChunk() {
  // The build overwrites the lists, so only a chunk without data empties them.
  if (!chunkData) {
    Clear();
  } else {
    constexpr int W = VoxelData::ChunkWidth;
    const glm::ivec2 corner(coord.x * W, coord.z * W);
    const BlockFaces& blocks = world_.blockFaces();
    WorldData& data = *world_.worldData;
    // The four neighbouring columns, each requested (and so created, as the world's query would)
    // the first time a face looks into it; outside the world everything is air.
    std::array<const ChunkData*, 4> side{};
    std::array<bool, 4> fetched{};
    auto column = [&](int s) {
      if (!fetched[static_cast<std::size_t>(s)]) {
        fetched[static_cast<std::size_t>(s)] = true;
        constexpr std::array<glm::ivec2, 4> step = {glm::ivec2(-W, 0), glm::ivec2(W, 0), glm::ivec2(0, -W),
                                                    glm::ivec2(0, W)};
        const glm::ivec2 key = corner + step[static_cast<std::size_t>(s)];
        const bool inWorld = key.x >= 0 && key.y >= 0 && key.x < VoxelData::WorldSizeInVoxels() &&
                             key.y < VoxelData::WorldSizeInVoxels();
        side[static_cast<std::size_t>(s)] = inWorld ? data.RequestChunk(key, true).get() : nullptr;
      }
      return side[static_cast<std::size_t>(s)];
    };
    auto outside = [&](glm::ivec3 local) __attribute__((always_inline)) {
      if (local.y < 0 || local.y >= VoxelData::ChunkHeight) return blocks.transparent(0);
      const bool acrossX = local.x < 0 || local.x >= W;
      const int s = acrossX ? (local.x < 0 ? 0 : 1) : (local.z < 0 ? 2 : 3);
      const ChunkData* c = column(s);
      if (!c) return blocks.transparent(0);
      return blocks.transparent(acrossX ? c->at(s == 0 ? W - 1 : 0, local.y, local.z)
                                        : c->at(local.x, local.y, s == 2 ? W - 1 : 0));
    };
    // Only columns already fetched are consulted, so the order in which columns are requested stays.
    auto outsideRowClear = [&](int s, int y, detail::RowMask& clear) {
      if (!fetched[static_cast<std::size_t>(s)]) return false;
      const ChunkData* c = side[static_cast<std::size_t>(s)];
      if (!c) {
        clear = blocks.transparent(0) ? detail::kFullRow : 0;
        return true;
      }
      clear = detail::RowClear(&c->map[static_cast<std::size_t>(ChunkData::Index(s == 0 ? W - 1 : 0, y, 0))], blocks);
      return true;
    };
    BuildChunkMesh(*chunkData, blocks, outside, outsideRowClear, *this);
  }
  CreateMesh();
}

void Chunk::CreateMesh() {
  // One mesh per chunk, refilled in place: its previous buffers come back to the lists.
  if (!meshFilter || !meshFilter->mesh) return;
  Mesh& mesh = *meshFilter->mesh;
  mesh.SetSubMeshCount(3);
  // Vertices first: the index lists are checked against the new vertex count.
  // The mesher knows the bounds and that every index lies below vertexIndex.
  mesh.SwapVertices(vertices, boundsMin, boundsMax);
  mesh.SwapTriangles(triangles, 0, vertexIndex - 1);
  mesh.SwapTriangles(transparentTriangles, 1, vertexIndex - 1);
  mesh.SwapTriangles(lavaTriangles, 2, vertexIndex - 1);
  mesh.SwapUVs(uvs);
  Log::Write("Normal rec");
  mesh.SwapNormals(normals);
  // The collider follows the mesh's version, so the refilled mesh is its new shape.
}

void Chunk::EditVoxel(glm::vec3 pos, std::uint8_t newID) {
  const glm::vec3 corner = chunkObject ? chunkObject->transform().position() : position();
  const int x = static_cast<int>(std::floor(pos.x)) - static_cast<int>(std::floor(corner.x));
  const int y = static_cast<int>(std::floor(pos.y));
  const int z = static_cast<int>(std::floor(pos.z)) - static_cast<int>(std::floor(corner.z));
  Log::Write("Проверка по X = " + std::to_string(x) + ": Поверка про Y = " + std::to_string(y) +
             ": Поверка про Z = " + std::to_string(z));
  const bool inside = x >= 0 && x < VoxelData::ChunkWidth && y >= 0 && y < VoxelData::ChunkHeight && z >= 0 &&
                      z < VoxelData::ChunkWidth;
  if (inside && chunkData) chunkData->at(x, y, z) = newID;
  world_.worldData->AddToModifiedChunkList(chunkData);
  Log::Write(std::to_string(world_.worldData->modifiedChunks.size()) + " изменен");
  UpdateSurroundingVoxels(x, y, z);
  UpdateChunk();
}

void Chunk::UpdateSurroundingVoxels(int x, int y, int z) {
  for (const glm::ivec3& check : VoxelData::faceChecks) {
    const glm::ivec3 n = glm::ivec3(x, y, z) + check;
    const bool inside = n.x >= 0 && n.x < VoxelData::ChunkWidth && n.y >= 0 && n.y < VoxelData::ChunkHeight &&
                        n.z >= 0 && n.z < VoxelData::ChunkWidth;
    if (inside) continue;
    if (Chunk* neighbour = world_.GetChunkFromVector3(glm::vec3(n) + position())) neighbour->UpdateChunk();
  }
}

}  // namespace cw

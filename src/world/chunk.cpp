#include "world/chunk.hpp"

#include <cmath>
#include <string>

#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "game/scene_names.hpp"
#include "platform/log.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "world/world.hpp"

namespace cw {

Chunk::Chunk(ChunkCoord coordIn, World& world) : coord(coordIn), world_(world) {
  _isActive = true;
  Init();
}

void Chunk::Init() {
  Engine& engine = world_.engine();
  chunkObject = engine.CreateObject("Chunk " + std::to_string(coord.x) + ", " + std::to_string(coord.z));
  chunkObject->SetTag(Tags::World);
  meshFilter = chunkObject->AddComponent<MeshFilter>();
  meshRenderer = chunkObject->AddComponent<MeshRenderer>();
  materials = {world_.material, world_.transparentMaterial, world_.lavaMaterial};
  meshRenderer->materials.assign(materials.begin(), materials.end());
  chunkObject->SetParent(world_.gameObject(), false);
  const glm::vec3 corner(static_cast<float>(coord.x * VoxelData::ChunkWidth), 0.0f,
                         static_cast<float>(coord.z * VoxelData::ChunkWidth));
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
  Clear();
  if (chunkData) {
    // Same answers as CheckVoxel, but each neighbouring column is looked up once per build.
    const glm::ivec3 corner(coord.x * VoxelData::ChunkWidth, 0, coord.z * VoxelData::ChunkWidth);
    const BlockFaces& blocks = world_.blockFaces();
    WorldData& data = *world_.worldData;
    std::array<std::pair<glm::ivec2, ChunkData*>, 4> cache{};
    std::size_t cached = 0;
    auto outside = [&](glm::ivec3 local) {
      const glm::ivec3 p = local + corner;
      if (!WorldData::IsVoxelInWorld(glm::vec3(p))) return blocks.transparent(0);
      const glm::ivec2 key(p.x - p.x % VoxelData::ChunkWidth, p.z - p.z % VoxelData::ChunkWidth);
      ChunkData* column = nullptr;
      for (std::size_t i = 0; i < cached; ++i) {
        if (cache[i].first == key) column = cache[i].second;
      }
      if (!column) {
        column = data.RequestChunk(key, true).get();
        if (cached < cache.size()) cache[cached++] = {key, column};
      }
      return blocks.transparent(column->at(p.x - key.x, p.y, p.z - key.y));
    };
    BuildChunkMesh(*chunkData, blocks, outside, *this);
  }
  CreateMesh();
}

void Chunk::CreateMesh() {
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(vertices);
  mesh->SetSubMeshCount(3);
  mesh->SetTriangles(triangles, 0);
  mesh->SetTriangles(transparentTriangles, 1);
  mesh->SetTriangles(lavaTriangles, 2);
  mesh->SetUVs(uvs);
  Log::Write("Normal rec");
  mesh->RecalculateNormals();
  if (meshFilter) meshFilter->mesh = mesh;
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

// Physics hot paths. Targets: a mesh collider rebuild for a flat-ground chunk (~200 faces,
// ~800 vertices) below 200 us; a noisy chunk (~1000 faces) for comparison; one character
// Move on a chunk floor and one short ray cast, both a small part of the 20 ms physics step.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/engine.hpp"
#include "platform/physics/character_controller.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/mesh.hpp"

namespace {

cw::EngineConfig physicsBenchConfig() {
  const auto dir = std::filesystem::temp_directory_path() / "cubeworth-physics-bench";
  std::filesystem::create_directories(dir);
  return cw::EngineConfig{dir, dir / "assets"};
}

void addQuad(std::vector<glm::vec3>& v, std::vector<int>& t, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
  const int base = static_cast<int>(v.size());
  v.insert(v.end(), {a, b, c, d});
  t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

std::shared_ptr<cw::Mesh> chunkMesh(std::vector<glm::vec3> v, std::vector<int> t) {
  auto mesh = std::make_shared<cw::Mesh>();
  mesh->SetSubMeshCount(3);
  mesh->SetVertices(std::move(v));
  mesh->SetTriangles(std::move(t), 0);
  return mesh;
}

// 10 x 10 columns of ground: tops plus one row of faces around the rim and the layer below.
std::shared_ptr<cw::Mesh> flatChunk() {
  std::vector<glm::vec3> v;
  std::vector<int> t;
  for (int x = 0; x < 10; ++x) {
    for (int z = 0; z < 10; ++z) {
      addQuad(v, t, {x, 5, z}, {x, 5, z + 1}, {x + 1, 5, z + 1}, {x + 1, 5, z});
      addQuad(v, t, {x, 4, z}, {x + 1, 4, z}, {x + 1, 4, z + 1}, {x, 4, z + 1});
    }
  }
  return chunkMesh(std::move(v), std::move(t));
}

// Columns of random height 0..11 with their tops and the walls between neighbours.
std::shared_ptr<cw::Mesh> noisyChunk() {
  int h[10][10];
  unsigned noise = 7;
  for (auto& row : h) {
    for (int& cell : row) {
      noise = noise * 1664525u + 1013904223u;
      cell = static_cast<int>((noise >> 24) % 12);
    }
  }
  std::vector<glm::vec3> v;
  std::vector<int> t;
  for (int x = 0; x < 10; ++x) {
    for (int z = 0; z < 10; ++z) {
      const float y = static_cast<float>(h[x][z]);
      addQuad(v, t, {x, y, z}, {x, y, z + 1}, {x + 1, y, z + 1}, {x + 1, y, z});
      if (x + 1 < 10) {
        for (int k = std::min(h[x][z], h[x + 1][z]); k < std::max(h[x][z], h[x + 1][z]); ++k) {
          addQuad(v, t, {x + 1, k, z}, {x + 1, k + 1, z}, {x + 1, k + 1, z + 1}, {x + 1, k, z + 1});
        }
      }
      if (z + 1 < 10) {
        for (int k = std::min(h[x][z], h[x][z + 1]); k < std::max(h[x][z], h[x][z + 1]); ++k) {
          addQuad(v, t, {x, k, z + 1}, {x + 1, k, z + 1}, {x + 1, k + 1, z + 1}, {x, k + 1, z + 1});
        }
      }
    }
  }
  return chunkMesh(std::move(v), std::move(t));
}

// Alternates the collider between two equal meshes, so each step rebuilds the triangle copy
// and its tree, as a chunk edit does.
void rebuild(benchmark::State& state, std::shared_ptr<cw::Mesh> (*make)()) {
  cw::Engine engine(physicsBenchConfig());
  cw::PhysicsWorld& physics = cw::PhysicsWorld::Of(engine);
  auto* collider = engine.CreateObject("Chunk")->AddComponent<cw::MeshCollider>();
  std::shared_ptr<cw::Mesh> meshes[2] = {make(), make()};
  int i = 0;
  for (auto _ : state) {
    collider->sharedMesh = meshes[i ^= 1];
    physics.Step(0.0f);
  }
  state.counters["faces"] = static_cast<double>(meshes[0]->GetTriangles(0).size() / 6);
  state.counters["vertices"] = static_cast<double>(meshes[0]->vertices().size());
}

void BM_MeshColliderRebuildFlatChunk(benchmark::State& state) { rebuild(state, flatChunk); }
BENCHMARK(BM_MeshColliderRebuildFlatChunk);

void BM_MeshColliderRebuildNoisyChunk(benchmark::State& state) { rebuild(state, noisyChunk); }
BENCHMARK(BM_MeshColliderRebuildNoisyChunk);

void BM_CharacterMoveOnChunkFloor(benchmark::State& state) {
  cw::Engine engine(physicsBenchConfig());
  engine.CreateObject("Chunk")->AddComponent<cw::MeshCollider>()->sharedMesh = flatChunk();
  cw::GameObject* player = engine.CreateObject("Player");
  player->transform().SetPosition({5.0f, 6.1f, 5.0f});
  auto* mover = player->AddComponent<cw::CharacterController>();
  mover->Move({0.0f, -0.2f, 0.0f});
  float dx = 0.1f;
  int n = 0;
  for (auto _ : state) {
    if (++n % 20 == 0) dx = -dx;  // walk back and forth across the chunk
    benchmark::DoNotOptimize(mover->Move({dx, -0.2f, 0.0f}));
  }
}
BENCHMARK(BM_CharacterMoveOnChunkFloor);

void BM_RaycastDownToChunkFloor(benchmark::State& state) {
  cw::Engine engine(physicsBenchConfig());
  cw::PhysicsWorld& physics = cw::PhysicsWorld::Of(engine);
  engine.CreateObject("Chunk")->AddComponent<cw::MeshCollider>()->sharedMesh = flatChunk();
  physics.Step(0.0f);
  cw::RaycastHit hit;
  for (auto _ : state) {
    benchmark::DoNotOptimize(physics.Raycast({5.3f, 5.1f, 5.7f}, {0.0f, -1.0f, 0.0f}, 0.2f, hit));
  }
}
BENCHMARK(BM_RaycastDownToChunkFloor);

}  // namespace

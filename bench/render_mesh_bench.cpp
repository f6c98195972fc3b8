/*
 * Measures two CPU costs of drawing a world: filling one mesh with a chunk's lists, and planning
 * the draw calls for many chunks. Each benchmark builds its input before the timed loop, so the
 * loop covers only the mesh work or the planning. Results go through DoNotOptimize, which stops
 * the compiler from dropping work whose result is otherwise unused.
 */
#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/mesh.hpp"
#include "platform/render/null_render_device.hpp"

namespace {

// A busy chunk's worth of separate quads: 3,000 faces, 12,000 vertices, 18,000 indices.
struct ChunkSizedLists {
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec2> uvs;
  std::vector<int> triangles;
  ChunkSizedLists() {
    for (int f = 0; f < 3000; ++f) {
      // Fills a 10 x 30 x 10 block one face per cell: x runs fastest, then z, then y. Face 1234
      // lands at x 4, y 12, z 3.
      const glm::vec3 origin(f % 10, f / 100, (f / 10) % 10);
      const int base = static_cast<int>(vertices.size());
      for (glm::vec3 corner : {glm::vec3(0, 0, 0), glm::vec3(0, 1, 0), glm::vec3(1, 0, 0), glm::vec3(1, 1, 0)}) {
        vertices.push_back(origin + corner);
        uvs.emplace_back(corner.x, corner.y);
      }
      // Faces share no vertices, so indices are offset by the vertex count taken before this
      // face's corners went in. The third face has base 8 and gives 8, 9, 10, 10, 9, 11.
      for (int t : {0, 1, 2, 2, 1, 3}) triangles.push_back(base + t);
    }
  }
};

// What a chunk rebuild costs the mesh: lists in, three sub-meshes, normals.
void BM_ChunkMeshUpload(benchmark::State& state) {
  const ChunkSizedLists lists;
  for (auto _ : state) {
    // A new mesh each time round, so every iteration starts from empty storage instead of reusing
    // the last one's.
    cw::Mesh mesh;
    mesh.SetVertices(lists.vertices);
    mesh.SetSubMeshCount(3);
    mesh.SetTriangles(lists.triangles, 0);
    // All triangles are in sub-mesh 0; the other two are still set, with empty lists.
    mesh.SetTriangles({}, 1);
    mesh.SetTriangles({}, 2);
    mesh.SetUVs(lists.uvs);
    mesh.RecalculateNormals();
    benchmark::DoNotOptimize(mesh.normals().data());
  }
  // The reported rate is vertices per second, at 12,000 for each iteration.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lists.vertices.size()));
}
BENCHMARK(BM_ChunkMeshUpload);

// Sorting a full world's draw list: 100 chunks with three sub-meshes each, a third transparent.
void BM_PlanDrawCalls(benchmark::State& state) {
  auto mesh = std::make_shared<cw::Mesh>();
  mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  mesh->SetSubMeshCount(3);
  for (int s = 0; s < 3; ++s) mesh->SetTriangles({0, 1, 2}, s);
  auto opaque = std::make_shared<cw::Material>();
  auto glass = std::make_shared<cw::Material>();
  glass->transparent = true;
  cw::RenderFrame frame;
  for (int x = 0; x < 10; ++x) {
    for (int z = 0; z < 10; ++z) {
      // All 100 items share one mesh and differ only in their transform, with x and z running from
      // 0 to 90.
      frame.items.push_back({mesh, glm::translate(glm::mat4(1.0f), glm::vec3(x * 10, 0, z * 10)), {opaque, glass, opaque}});
    }
  }
  for (auto _ : state) benchmark::DoNotOptimize(cw::PlanDrawCalls(frame).size());
}
BENCHMARK(BM_PlanDrawCalls);

}  // namespace

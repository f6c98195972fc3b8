// Chunk meshing, column generation and level start on the real block table and biome.
#include <benchmark/benchmark.h>

#include "game/game_manager.hpp"
#include "game/scene_names.hpp"
#include "app/scenes.hpp"
#include "platform/headless_runner.hpp"
#include "platform/log.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "game/game_saves.hpp"
#include "storage/save_system.hpp"
#include "world/level_generator.hpp"
#include "world/world.hpp"

#include "../tests/support/temp_dir.hpp"

namespace cw {
namespace {

// A play scene on a created level with the world's default spawn (25, 50, 25).
struct Scene {
  // Uses dir while building runner, so dir must stay declared before it; the reverse order of
  // destruction also ends the runner before its directory goes.
  explicit Scene(bool terrain) : runner(EngineConfig{dir.path(), DefaultAssetDirectory()}) {
    Log::SetConsoleEnabled(false);
    RegisterTemplates(runner.engine());
    RegisterScenes(runner.engine());
    runner.LoadScene(SceneNames::Play);
    // The level choice has to be set after the scene is loaded, which provides the manager, and
    // before the first frame, which builds the level from these fields.
    GameManager* gm = GameManager::Instance(runner.engine());
    gm->loadName = terrain ? "noise" : "flat";
    gm->loadCreative = true;
    gm->Terrain = terrain;
    runner.RunFrames(1);
    world = World::Instance(runner.engine());
  }
  test::TempDir dir;
  HeadlessRunner runner;
  World* world = nullptr;
};

// Writes block ids straight into the chunk's data and leaves the mesh as it was, so the caller has
// to run UpdateChunk afterwards. Cells with an even coordinate sum get 2 and the others 0: (0, 0,
// 0) becomes 2, (0, 0, 1) becomes 0. Inside the chunk no two filled cells share a side, so none of
// them hides a face of another.
void FillCheckerboard(Chunk& chunk) {
  for (int x = 0; x < 10; ++x)
    for (int y = 0; y < 126; ++y)
      for (int z = 0; z < 10; ++z) chunk.chunkData->at(x, y, z) = (x + y + z) % 2 == 0 ? 2 : 0;
}

void UpdateChunk(benchmark::State& state, bool terrain, bool checkerboard) {
  Scene scene(terrain);
  Chunk& chunk = *scene.world->chunks[2][2];
  // Only this one chunk is overwritten; the chunks around it keep the level's own blocks.
  if (checkerboard) FillCheckerboard(chunk);
  for (auto _ : state) {
    chunk.UpdateChunk();
    benchmark::DoNotOptimize(chunk.meshFilter->mesh.get());
  }
  // Four vertices make one face, so 400 vertices count as 100 faces.
  state.counters["faces"] = static_cast<double>(chunk.meshFilter->mesh->vertices().size() / 4);
  // Adds the list capacities, not their sizes, since a vector holds on to its reserved memory
  // between rebuilds. Being read after the loop, the sum shows the state the last rebuild left.
  const std::size_t bytes = chunk.meshFilter->mesh->cpuBytes() + sizeof(ChunkData) +
                            chunk.vertices.capacity() * sizeof(glm::vec3) + chunk.uvs.capacity() * sizeof(glm::vec2) + chunk.normals.capacity() * sizeof(glm::vec3) +
                            (chunk.triangles.capacity() + chunk.transparentTriangles.capacity() +
                             chunk.lavaTriangles.capacity()) * sizeof(int);
  state.counters["bytes_per_chunk"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(UpdateChunk, flat, false, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(UpdateChunk, noise, true, false)->Unit(benchmark::kMicrosecond);
// The pattern is laid over a flat level, so the terrain argument is false.
BENCHMARK_CAPTURE(UpdateChunk, checkerboard, false, true)->Unit(benchmark::kMicrosecond);

// The floor for the checkerboard above: a plain loop that stores as many faces as it has (four
// positions, texture coordinates and normals and six indices each) into lists sized beforehand.
void StoreLoop(benchmark::State& state) {
  // The face count comes from a real checkerboard mesh, which keeps this loop comparable with that
  // benchmark. The inner block destroys the scene before timing begins.
  std::size_t faces = 0;
  {
    Scene scene(false);
    Chunk& chunk = *scene.world->chunks[2][2];
    FillCheckerboard(chunk);
    chunk.UpdateChunk();
    faces = chunk.meshFilter->mesh->vertices().size() / 4;
  }
  std::vector<glm::vec3> vertices(faces * 4);
  std::vector<glm::vec2> uvs(faces * 4);
  std::vector<glm::vec3> normals(faces * 4);
  std::vector<int> indices(faces * 6);
  for (auto _ : state) {
    for (std::size_t f = 0; f < faces; ++f) {
      const float x = static_cast<float>(f);
      // Face f owns vertices 4f to 4f + 3 and indices 6f to 6f + 5; for f = 2 these are vertices 8
      // to 11 and indices 12 to 17.
      const int first = static_cast<int>(f * 4);
      for (std::size_t v = 0; v < 4; ++v) {
        vertices[f * 4 + v] = glm::vec3(x, x + 1.0f, x + 2.0f);
        uvs[f * 4 + v] = glm::vec2(x, x);
        normals[f * 4 + v] = glm::vec3(0.0f, 1.0f, 0.0f);
      }
      // The mask keeps each index within its own face: i from 0 to 5 gives offsets 0, 1, 2, 3, 0,
      // 1. The values are only stored, never drawn.
      for (std::size_t i = 0; i < 6; ++i) indices[f * 6 + i] = first + static_cast<int>(i & 3);
    }
    // Nothing reads the lists afterwards, so the four pointers are handed out and memory is then
    // clobbered; without this the optimizer could drop the stores being measured.
    benchmark::DoNotOptimize(vertices.data());
    benchmark::DoNotOptimize(uvs.data());
    benchmark::DoNotOptimize(normals.data());
    benchmark::DoNotOptimize(indices.data());
    benchmark::ClobberMemory();
  }
  state.counters["faces"] = static_cast<double>(faces);
}
BENCHMARK(StoreLoop)->Unit(benchmark::kMicrosecond);

void Populate(benchmark::State& state, bool terrain) {
  Log::SetConsoleEnabled(false);
  AssetStore assets(DefaultAssetDirectory());
  auto biome = LoadBiomeAttributes(assets);
  // The generator is given a pointer to the loaded biome, so biome has to outlive it.
  LevelGenerator generator(&biome.value(), terrain);
  WorldData world("bench", 0, 25, 50, 25);
  // One column is filled again and again in place, which keeps creating the column object out of
  // the timing.
  auto column = std::make_shared<ChunkData>(glm::ivec2(20, 30));
  for (auto _ : state) {
    column->Populate(generator, world);
    benchmark::DoNotOptimize(column->map.data());
  }
}
BENCHMARK_CAPTURE(Populate, flat, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Populate, noise, true)->Unit(benchmark::kMicrosecond);

// From the saved file to every chunk in view built, as a next-level start does it.
void WorldStart(benchmark::State& state, bool terrain) {
  Scene scene(terrain);
  // Saved once before timing, so the starts below have a file of this level to load.
  GameSaves::SaveWorld(scene.runner.engine(), scene.world->worldData);
  for (auto _ : state) {
    scene.world->WorldStart(false);
    benchmark::DoNotOptimize(scene.world->activeChunks.data());
  }
  // Taken after the loop, so it tells how many chunks were active after the last start.
  state.counters["chunks"] = static_cast<double>(scene.world->activeChunks.size());
}
BENCHMARK_CAPTURE(WorldStart, flat, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WorldStart, noise, true)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cw

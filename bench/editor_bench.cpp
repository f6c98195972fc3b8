// The editor's hot paths: one block edit with the meshes (and, in a level with colliders, the
// colliders) it rebuilds, and one whole editor frame with the cursor cast.
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/scenes.hpp"
#include "editor/player.hpp"
#include "game/game_manager.hpp"
#include "game/scene_names.hpp"
#include "platform/headless_runner.hpp"
#include "platform/log.hpp"
#include "platform/physics/physics_world.hpp"
#include "world/world.hpp"

#include "../tests/support/temp_dir.hpp"

namespace cw {
namespace {

// A created noise-terrain level opened in the editor scene; editing false leaves the chunks
// their colliders, as a level played from the editor scene has them.
struct EditorScene {
  explicit EditorScene(bool editing) : runner(EngineConfig{dir.path(), DefaultAssetDirectory()}) {
    Log::SetConsoleEnabled(false);
    RegisterTemplates(runner.engine());
    RegisterScenes(runner.engine());
    runner.LoadScene(SceneNames::Editor);
    GameManager* gm = GameManager::Instance(runner.engine());
    gm->loadName = "bench";
    gm->loadCreative = true;
    gm->creativeMode = editing;
    gm->Terrain = true;
    runner.RunFrames(2);
    world = World::Instance(runner.engine());
    player = world->player->GetComponent<Player>();
  }
  // The first air cell above the ground of a column.
  glm::vec3 surface(int x, int z) {
    int y = VoxelData::ChunkHeight - 1;
    while (y > 0 && !world->CheckForVoxel(glm::vec3(x, y, z))) --y;
    return glm::vec3(static_cast<float>(x), static_cast<float>(y + 1), static_cast<float>(z));
  }
  test::TempDir dir;
  HeadlessRunner runner;
  World* world = nullptr;
  Player* player = nullptr;
};

// The corner of column (2, 2) touches columns (3, 2) and (2, 3): three meshes per edit.
void BlockEdit(benchmark::State& state, bool editing) {
  EditorScene scene(editing);
  const glm::vec3 cell = scene.surface(29, 29);
  PhysicsWorld* physics = editing ? nullptr : &PhysicsWorld::Of(scene.runner.engine());
  std::uint8_t id = 6;
  for (auto _ : state) {
    scene.world->GetChunkFromVector3(cell)->EditVoxel(cell, id);
    // The colliders take up their changed meshes in the physics step.
    if (physics) physics->Step(0.02f);
    id = id == 6 ? 0 : 6;
  }
}
BENCHMARK_CAPTURE(BlockEdit, editor, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BlockEdit, with_colliders, false)->Unit(benchmark::kMicrosecond);

void EditorFrame(benchmark::State& state) {
  EditorScene scene(true);
  // Flying over the ground, looking down at it a few blocks ahead: the cursor finds a block.
  const glm::vec3 ground = scene.surface(25, 28);
  scene.player->fly = true;
  scene.player->Place(ground + glm::vec3(0.5f, 1.5f, -2.5f));
  scene.player->pitch = 40.0f;
  scene.runner.RunFrames(2);
  for (auto _ : state) scene.runner.RunFrames(1);
  state.counters["cursor"] = scene.player->cursorShown() ? 1.0 : 0.0;
}
BENCHMARK(EditorFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cw

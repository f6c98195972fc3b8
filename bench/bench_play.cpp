// The play scene headless: one whole frame with the character running, and one physics step of
// the character alone (probes, casts and the move).
#include <benchmark/benchmark.h>

#include "characters/first_person_controller.hpp"
#include "game/game_manager.hpp"
#include "game/scene_names.hpp"
#include "app/scenes.hpp"
#include "platform/headless_runner.hpp"
#include "platform/log.hpp"
#include "platform/physics/character_controller.hpp"
#include "platform/physics/physics_world.hpp"
#include "world/world.hpp"

#include "../tests/support/temp_dir.hpp"

namespace cw {
namespace {

struct PlayScene {
  PlayScene() : runner(EngineConfig{dir.path(), DefaultAssetDirectory()}) {
    Log::SetConsoleEnabled(false);
    RegisterTemplates(runner.engine());
    RegisterScenes(runner.engine());
    runner.LoadScene(SceneNames::Play);
    GameManager::Instance(runner.engine())->loadName = "level_1";
    runner.RunFrames(120, 0.02f);
    world = World::Instance(runner.engine());
    controller = world->player->GetComponent<FirstPersonController>();
  }
  test::TempDir dir;
  HeadlessRunner runner;
  World* world = nullptr;
  FirstPersonController* controller = nullptr;
};

// Running in a circle on the first level so the character keeps moving and turning.
void PlayFrame(benchmark::State& state) {
  PlayScene scene;
  scene.runner.SetScript(ScriptedInput([](int) {
    return InputFrame{}.SetAxis("Vertical", 1.0f).SetAxis("Axis X", 0.5f).HoldButton("Sprint");
  }));
  for (auto _ : state) scene.runner.RunFrames(1, 0.02f);  // one physics step per frame
}
BENCHMARK(PlayFrame)->Unit(benchmark::kMicrosecond);

void PlayerPhysicsStep(benchmark::State& state) {
  PlayScene scene;
  auto* mover = scene.world->player->GetComponent<CharacterController>();
  PhysicsWorld& physics = PhysicsWorld::Of(scene.runner.engine());
  for (auto _ : state) {
    // The step's own work: the feet ray, the ground sphere cast, the hazard probes and the move.
    const glm::vec3 p = scene.world->player->transform().position();
    RaycastHit hit;
    physics.SphereCast(p, mover->radius, glm::vec3(0, -1, 0), mover->height / 2.0f, hit, QueryTriggers::Ignore);
    physics.Raycast(p - glm::vec3(0, mover->height / 2.0f, 0), glm::vec3(0, -1, 0), 0.2f, hit);
    scene.controller->DeathCheck();
    mover->Move(glm::vec3(0.1f, -0.2f, 0.05f));
    benchmark::DoNotOptimize(mover->collisionFlags());
  }
}
BENCHMARK(PlayerPhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cw

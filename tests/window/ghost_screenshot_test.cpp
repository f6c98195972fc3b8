#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/scenes.hpp"
#include "characters/first_person_controller.hpp"
#include "game/game_manager.hpp"
#include "game/ghost_figure.hpp"
#include "game/ghost_recorder.hpp"
#include "game/ghost_store.hpp"
#include "game/level_run.hpp"
#include "game/scene_names.hpp"
#include "platform/engine.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/sdl/png_codec.hpp"
#include "platform/sdl/window_runner.hpp"
#include "support/temp_dir.hpp"
#include "window_fixture.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

// The first level in third person with the stored best run's ghost standing a few steps ahead
// and to the side of the player. Drawn three ways: as the game draws it, without the ghost, and
// with the ghost made solid. The ghost must show, and every pixel it covers must lie between
// the scene behind it and the solid figure: it is see-through.
TEST(GhostScreenshotTest, TheGhostStandsSeeThroughBesideThePlayer) {
  test::TempDir dir;
  Engine engine{EngineConfig{dir.path(), DefaultAssetDirectory()}};
  GhostRecorder recorder;
  recorder.Start("level_1", 20000);
  for (int i = 0; i < 3000; ++i) recorder.Record({12.0f, 35.0f, 16.5f}, 200.0f, "idle1");
  recorder.StampTime(6000);
  ASSERT_TRUE(GhostStore::Save(engine.files(), recorder.run()));

  auto runner = sdl::WindowRunner::Create(engine, testing::TestWindowOptions(640, 360));
  ASSERT_TRUE(runner);
  testing::KeepGraphicsDriverLoaded();
  RegisterTemplates(engine);
  RegisterScenes(engine);
  ASSERT_TRUE(engine.scenes().LoadScene(SceneNames::Play));
  GameManager::Instance(engine)->loadName = "level_1";
  runner->StepFrame();
  World* world = World::Instance(engine);
  ASSERT_TRUE(world && world->player);
  world->player->GetComponent<FirstPersonController>()->SetThirdPersonMode(true);
  for (int i = 0; i < 40; ++i) runner->StepFrame();

  GhostFigure* ghost = LevelRun::Instance(engine)->ghostFigure();
  ASSERT_NE(ghost, nullptr);
  ASSERT_TRUE(ghost->gameObject()->activeSelf());
  const Image asPlayed = runner->device().ReadFrame();
  if (const char* keep = std::getenv("CUBEWORTH_KEEP_SCREENSHOTS")) {
    sdl::WritePng(std::filesystem::path(keep) / "ghost_beside_player.png", asPlayed);
  }
  // The level run shows the figure at every step; it is taken away by switching the option off.
  GameManager::Instance(engine)->settings.ghost = false;
  runner->StepFrame();
  ASSERT_FALSE(ghost->gameObject()->activeSelf());
  const Image without = runner->device().ReadFrame();
  GameManager::Instance(engine)->settings.ghost = true;
  for (MeshRenderer* renderer : ghost->gameObject()->GetComponentsInChildren<MeshRenderer>(true)) {
    for (auto& material : renderer->materials) {
      auto solid = std::make_shared<Material>(*material);
      solid->transparent = false;
      solid->color.a = 1.0f;
      material = solid;
    }
  }
  // Shown again at the next fixed step, which a short frame may not have.
  for (int i = 0; i < 10 && !ghost->gameObject()->activeSelf(); ++i) runner->StepFrame();
  ASSERT_TRUE(ghost->gameObject()->activeSelf());
  const Image solid = runner->device().ReadFrame();
  ASSERT_EQ(asPlayed.pixels.size(), without.pixels.size());
  ASSERT_EQ(asPlayed.pixels.size(), solid.pixels.size());

  int covered = 0;
  int between = 0;
  int leftHalf = 0;
  // The see-through check looks only beside the player: the player's own idle sway between the
  // three pictures (more of it when frames are slow, as under the sanitizers) is not the ghost.
  for (int y = 0; y < asPlayed.height; ++y) {
    for (int x = 0; x < asPlayed.width; ++x) {
      const glm::ivec4 a = testing::PixelAt(asPlayed, x, y);
      const glm::ivec4 b = testing::PixelAt(without, x, y);
      const glm::ivec4 s = testing::PixelAt(solid, x, y);
      if (glm::ivec3(s) == glm::ivec3(b)) continue;  // not behind the figure
      ++covered;
      if (x >= asPlayed.width / 2) continue;
      ++leftHalf;
      bool inside = glm::ivec3(a) != glm::ivec3(b) && glm::ivec3(a) != glm::ivec3(s);
      for (int c = 0; c < 3; ++c) {
        inside = inside && a[c] >= std::min(b[c], s[c]) - 2 && a[c] <= std::max(b[c], s[c]) + 2;
      }
      if (inside) ++between;
    }
  }
  EXPECT_GT(covered, asPlayed.width * asPlayed.height / 200) << "the ghost is in the picture";
  EXPECT_GT(leftHalf, covered * 3 / 4) << "beside the player, not behind it";
  EXPECT_GT(between, leftHalf * 7 / 10) << "the scene shows through the ghost";
}

}  // namespace
}  // namespace cw

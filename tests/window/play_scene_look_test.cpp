// The first built-in level from its start, looking level: the top of the picture is the sky's
// gradient and, towards the horizon, the far end of the world dissolves into the sky's colour.
#include <gtest/gtest.h>

#include <cstdlib>

#include <glm/geometric.hpp>

#include "app/scenes.hpp"
#include "characters/first_person_controller.hpp"
#include "game/game_manager.hpp"
#include "game/scene_names.hpp"
#include "platform/engine.hpp"
#include "platform/physics/character_controller.hpp"
#include "platform/render/atmosphere.hpp"
#include "platform/render/render_system.hpp"
#include "platform/sdl/png_codec.hpp"
#include "platform/sdl/window_runner.hpp"
#include "support/temp_dir.hpp"
#include "window_fixture.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

int largestChannelGap(glm::ivec4 a, glm::vec3 b01) {
  int gap = 0;
  for (int c = 0; c < 3; ++c) gap = std::max(gap, std::abs(a[c] - static_cast<int>(std::lround(b01[c] * 255.0f))));
  return gap;
}

TEST(PlaySceneLookTest, SkyGradientAboveAndFogInsteadOfAnEdgeAtTheHorizon) {
  test::TempDir dir;
  Engine engine{EngineConfig{dir.path(), DefaultAssetDirectory()}};
  auto runner = sdl::WindowRunner::Create(engine, testing::TestWindowOptions(320, 180));
  ASSERT_NE(runner, nullptr);
  testing::KeepGraphicsDriverLoaded();
  RegisterTemplates(engine);
  RegisterScenes(engine);
  ASSERT_TRUE(engine.scenes().LoadScene(SceneNames::Play));
  GameManager::Instance(engine)->loadName = "level_1";
  runner->StepFrame();
  runner->StepFrame();
  World* world = World::Instance(engine);
  ASSERT_NE(world, nullptr);
  ASSERT_NE(world->player, nullptr);
  world->player->GetComponent<FirstPersonController>()->SetEnabled(false);
  world->player->GetComponent<CharacterController>()->SetEnabled(false);
  GameObject* eye = world->player->FindChild("Main Camera");
  eye->transform().SetLocalEulerAngles({0, 0, 0});
  for (int i = 0; i < 3; ++i) runner->StepFrame();

  const Image frame = runner->device().ReadFrame();
  if (const char* keep = std::getenv("CUBEWORTH_KEEP_SCREENSHOTS")) {
    sdl::WritePng(std::filesystem::path(keep) / "play_scene_look.png", frame);
  }
  const RenderSystem& renderer = RenderSystem::Of(engine);
  ASSERT_TRUE(renderer.sky.enabled);
  ASSERT_TRUE(renderer.fog.enabled);
  const Camera camera = RenderSystem::FindCamera(engine)->placed();
  const glm::vec3 sun = -glm::normalize(renderer.light.direction);
  const auto rayAt = [&](int x, int yFromTop) {
    const float scale = static_cast<float>(camera.pixelWidth) / static_cast<float>(frame.width);
    return camera.ScreenPointToRay({(x + 0.5f) * scale, (frame.height - yFromTop - 0.5f) * scale}).direction;
  };

  // The upper middle of the picture is the sky, lighter towards the horizon (the interface's
  // panels sit in the corners).
  const int x = frame.width / 2;
  int previousRed = -1;
  for (int y = frame.height / 12; y < frame.height * 2 / 5; y += frame.height / 12) {
    const glm::ivec4 pixel = testing::PixelAt(frame, x, y);
    EXPECT_LE(largestChannelGap(pixel, SkyColor(renderer.sky, rayAt(x, y), sun, true)), 4) << "sky at row " << y;
    EXPECT_GT(pixel.r, previousRed) << "row " << y;
    previousRed = pixel.r;
  }

  // Just below the horizon every ray meets the ground beyond where the fog is full, or nothing:
  // either way the pixel shows the sky's colour in its direction. Eye height bounds the band.
  const float eyeHeight = 1.0f;
  const float band = std::atan(eyeHeight / renderer.fog.end);
  int checked = 0;
  for (int y = 0; y < frame.height; ++y) {
    for (int column = frame.width / 10; column < frame.width * 8 / 10; ++column) {
      const glm::vec3 ray = rayAt(column, y);
      if (ray.y >= -0.002f || std::asin(-ray.y) > band) continue;
      ++checked;
      EXPECT_LE(largestChannelGap(testing::PixelAt(frame, column, y), SkyColor(renderer.sky, ray, sun, false)), 6)
          << "at " << column << ", " << y;
    }
  }
  EXPECT_GT(checked, frame.width / 2);
}

}  // namespace
}  // namespace cw

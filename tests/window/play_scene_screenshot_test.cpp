#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "game/game_manager.hpp"
#include "game/scene_names.hpp"
#include "game/scenes.hpp"
#include "platform/engine.hpp"
#include "platform/sdl/png_codec.hpp"
#include "platform/sdl/window_runner.hpp"
#include "support/temp_dir.hpp"
#include "window_fixture.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

// The first built-in level in a real window, seen from above its start: the picture must show
// the level (many colours, lava among them) and not just the sky.
TEST(PlaySceneScreenshotTest, FirstLevelIsVisible) {
  test::TempDir dir;
  Engine engine(EngineConfig{dir.path(), DefaultAssetDirectory()});
  sdl::WindowOptions options;
  options.width = 320;
  options.height = 180;
  options.vsync = false;
  auto runner = sdl::WindowRunner::Create(engine, options);
  ASSERT_NE(runner, nullptr) << "no window: run the window tests under xvfb-run";
  testing::KeepGraphicsDriverLoaded();
  RegisterTemplates(engine);
  RegisterScenes(engine);
  ASSERT_TRUE(engine.scenes().LoadScene(SceneNames::Play));
  GameManager::Instance()->loadName = "level_1";
  runner->StepFrame();
  World* world = World::Instance();
  ASSERT_NE(world, nullptr);
  ASSERT_NE(world->player, nullptr);
  world->player->transform().SetPosition({10, 44, 8});
  world->player->transform().SetEulerAngles({22, 62, 0});
  for (int i = 0; i < 3; ++i) runner->StepFrame();

  const Image frame = runner->device().ReadFrame();
  ASSERT_EQ(frame.width, 320);
  ASSERT_EQ(frame.height, 180);
  if (const char* keep = std::getenv("CUBEWORTH_KEEP_SCREENSHOTS")) sdl::WritePng(std::filesystem::path(keep) / "play_scene.png", frame);
  std::set<std::uint32_t> colours;
  int lava = 0;
  int lowerHalfSky = 0;
  const std::uint8_t* sky = &frame.pixels[0];  // the top-left corner shows the sky
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const std::uint8_t* p = &frame.pixels[static_cast<std::size_t>((y * frame.width + x) * 4)];
      colours.insert(PackRgba(p[0], p[1], p[2], 255));
      if (p[0] > 180 && p[1] > 40 && p[1] < 170 && p[2] < 70) ++lava;
      if (y > frame.height / 2 && p[0] == sky[0] && p[1] == sky[1] && p[2] == sky[2]) ++lowerHalfSky;
    }
  }
  EXPECT_GT(colours.size(), 200u);
  EXPECT_GT(lava, 500);
  EXPECT_LT(lowerHalfSky, frame.width * frame.height / 20);
}

}  // namespace
}  // namespace cw

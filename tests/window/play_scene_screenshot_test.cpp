#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "characters/first_person_controller.hpp"
#include "game/game_manager.hpp"
#include "game/pref_keys.hpp"
#include "platform/render/quality_settings.hpp"
#include "platform/physics/character_controller.hpp"
#include "game/scene_names.hpp"
#include "app/scenes.hpp"
#include "platform/engine.hpp"
#include "platform/sdl/png_codec.hpp"
#include "platform/sdl/window_runner.hpp"
#include "support/temp_dir.hpp"
#include "window_fixture.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

// The play scene on the first built-in level in a small real window.
struct PlayWindow {
  bool open() {
    runner = sdl::WindowRunner::Create(engine, testing::TestWindowOptions(320, 180));
    if (!runner) return false;
    testing::KeepGraphicsDriverLoaded();
    RegisterTemplates(engine);
    RegisterScenes(engine);
    // The full-size picture of the default preset, not the software renderer's first choice.
    engine.prefs().SetInt(PrefKeys::Qual, QualitySettings::DEFAULT_LEVEL);
    if (!engine.scenes().LoadScene(SceneNames::Play)) return false;
    GameManager::Instance(engine)->loadName = "level_1";
    return true;
  }
  test::TempDir dir;
  Engine engine{EngineConfig{dir.path(), DefaultAssetDirectory()}};
  std::unique_ptr<sdl::WindowRunner> runner;
};

// The first built-in level in a real window, seen from above its start: the picture must show
// the level (many colours, the ground below the horizon) and not just the sky.
TEST(PlaySceneScreenshotTest, FirstLevelIsVisible) {
  PlayWindow play;
  ASSERT_TRUE(play.open());
  auto& runner = play.runner;
  runner->StepFrame();
  World* world = World::Instance(play.engine);
  ASSERT_NE(world, nullptr);
  ASSERT_NE(world->player, nullptr);
  // Hold the character still and look down at the course from above its start.
  runner->StepFrame();
  world->player->GetComponent<FirstPersonController>()->SetEnabled(false);
  world->player->GetComponent<CharacterController>()->SetEnabled(false);
  world->player->transform().SetPosition({10, 44, 8});
  world->player->transform().SetEulerAngles({0, 62, 0});
  world->player->FindChild("Main Camera")->transform().SetLocalEulerAngles({22, 0, 0});
  for (int i = 0; i < 3; ++i) runner->StepFrame();

  const Image frame = runner->device().ReadFrame();
  ASSERT_EQ(frame.width, 320);
  ASSERT_EQ(frame.height, 180);
  if (const char* keep = std::getenv("CUBEWORTH_KEEP_SCREENSHOTS")) sdl::WritePng(std::filesystem::path(keep) / "play_scene.png", frame);
  std::set<std::uint32_t> colours;
  int bottomSky = 0;
  const std::uint8_t* sky = &frame.pixels[0];  // the top-left corner shows the sky
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const std::uint8_t* p = &frame.pixels[static_cast<std::size_t>((y * frame.width + x) * 4)];
      colours.insert(PackRgba(p[0], p[1], p[2], 255));
      if (y > frame.height * 3 / 4 && p[0] == sky[0] && p[1] == sky[1] && p[2] == sky[2]) ++bottomSky;
    }
  }
  EXPECT_GT(colours.size(), 200u);
  EXPECT_LT(bottomSky, frame.width * frame.height / 16);  // the ground fills most of the bottom quarter
}

// Third person on the first level: the character stands in the middle of the picture, in front
// of the level. Hiding the body must change the middle of the frame, and the rest shows the level.
TEST(PlaySceneScreenshotTest, ThirdPersonShowsTheCharacterInTheLevel) {
  PlayWindow play;
  ASSERT_TRUE(play.open());
  auto& runner = play.runner;
  for (int i = 0; i < 3; ++i) runner->StepFrame();
  auto* controller = World::Instance(play.engine)->player->GetComponent<FirstPersonController>();
  ASSERT_NE(controller, nullptr);
  ASSERT_NE(controller->body, nullptr);
  controller->thirdPersonMode = true;
  controller->body->SetActive(true);
  for (int i = 0; i < 60; ++i) runner->StepFrame();
  const Image withBody = runner->device().ReadFrame();
  if (const char* keep = std::getenv("CUBEWORTH_KEEP_SCREENSHOTS")) {
    sdl::WritePng(std::filesystem::path(keep) / "third_person.png", withBody);
  }
  controller->body->SetActive(false);
  runner->StepFrame();
  const Image withoutBody = runner->device().ReadFrame();
  ASSERT_EQ(withBody.pixels.size(), withoutBody.pixels.size());

  int changedInMiddle = 0;
  std::set<std::uint32_t> colours;
  for (int y = 0; y < withBody.height; ++y) {
    for (int x = 0; x < withBody.width; ++x) {
      const std::size_t i = static_cast<std::size_t>((y * withBody.width + x) * 4);
      const std::uint8_t* a = &withBody.pixels[i];
      const std::uint8_t* b = &withoutBody.pixels[i];
      colours.insert(PackRgba(a[0], a[1], a[2], 255));
      const bool middle = std::abs(x - withBody.width / 2) < withBody.width / 6;
      if (middle && (a[0] != b[0] || a[1] != b[1] || a[2] != b[2])) ++changedInMiddle;
    }
  }
  EXPECT_GT(changedInMiddle, withBody.width * withBody.height / 40);  // the character
  EXPECT_GT(colours.size(), 200u);                                      // the level around it
}

}  // namespace
}  // namespace cw

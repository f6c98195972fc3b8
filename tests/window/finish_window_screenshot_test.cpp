#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/scenes.hpp"
#include "characters/first_person_controller.hpp"
#include "game/game_manager.hpp"
#include "game/pref_keys.hpp"
#include "platform/render/quality_settings.hpp"
#include "game/scene_names.hpp"
#include "platform/engine.hpp"
#include "platform/sdl/png_codec.hpp"
#include "platform/sdl/window_runner.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_find.hpp"
#include "support/temp_dir.hpp"
#include "window_fixture.hpp"
#include "world/object_names.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

// The first finish of level 1 in a real window: the finish window stands over the level with
// its title and the coins the finish paid, and every button is drawn.
TEST(FinishWindowScreenshotTest, TheFirstFinishShowsTheWindowWithTheCoinsEarned) {
  test::TempDir dir;
  Engine engine{EngineConfig{dir.path(), DefaultAssetDirectory()}};
  auto runner = sdl::WindowRunner::Create(engine, testing::TestWindowOptions(640, 360));
  ASSERT_TRUE(runner);
  testing::KeepGraphicsDriverLoaded();
  RegisterTemplates(engine);
  RegisterScenes(engine);
  // The full-size picture of the default preset, not the software renderer's first choice.
  engine.prefs().SetInt(PrefKeys::Qual, QualitySettings::DEFAULT_LEVEL);
  ASSERT_TRUE(engine.scenes().LoadScene(SceneNames::Play));
  GameManager::Instance(engine)->loadName = "level_1";
  for (int i = 0; i < 2; ++i) runner->StepFrame();
  World* world = World::Instance(engine);
  ASSERT_TRUE(world && world->player);
  GameObject* finish = engine.FindWithTag(Tags::Finish);
  ASSERT_NE(finish, nullptr);
  world->player->transform().SetPosition(finish->transform().position() + glm::vec3(0.0f, 1.0f, 0.0f));
  auto* controller = world->player->GetComponent<FirstPersonController>();
  for (int i = 0; i < 20 && !controller->finished; ++i) runner->StepFrame();
  ASSERT_TRUE(controller->finished);
  for (int i = 0; i < 3; ++i) runner->StepFrame();

  GameObject* window = controller->finishScreen;
  ASSERT_TRUE(window && window->activeInHierarchy());
  const std::string coins = FindUiComponent<TextLabel>(window, "Panel/Money/Coins")->text;
  EXPECT_NE(coins, "+0") << "the first finish of the furthest level pays";
  EXPECT_EQ(coins, "+" + std::to_string(GameManager::Instance(engine)->cash));
  EXPECT_EQ(FindUiComponent<TextLabel>(window, "Panel/Title")->text, "Finish\nLevel1 completed");
  EXPECT_TRUE(FindUiElement(window, "Panel/Buttons/Next")->activeSelf());

  const Image frame = runner->device().ReadFrame();
  if (const char* keep = std::getenv("CUBEWORTH_KEEP_SCREENSHOTS")) {
    sdl::WritePng(std::filesystem::path(keep) / "finish_window.png", frame);
  }
  // The panel covers the middle of the picture; the level shows dimmed around it.
  const glm::ivec4 middle = testing::PixelAt(frame, 320, 250);
  const glm::ivec4 corner = testing::PixelAt(frame, 10, 10);
  EXPECT_NE(middle, corner);
  std::set<int> shades;
  for (int y = 40; y < 320; y += 4) {
    for (int x = 180; x < 460; x += 4) shades.insert(testing::PixelAt(frame, x, y).r);
  }
  EXPECT_GT(shades.size(), 20u) << "text and buttons are drawn on the panel";
}

}  // namespace
}  // namespace cw

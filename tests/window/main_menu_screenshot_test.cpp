#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/main_menu_names.hpp"
#include "app/scenes.hpp"
#include "game/game_manager.hpp"
#include "game/pref_keys.hpp"
#include "game/scene_names.hpp"
#include "platform/engine.hpp"
#include "platform/render/camera.hpp"
#include "platform/sdl/png_codec.hpp"
#include "platform/sdl/window_runner.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_layout.hpp"
#include "shop/shop.hpp"
#include "storage/level_folders.hpp"
#include "support/temp_dir.hpp"
#include "window_fixture.hpp"

namespace cw::sdl {
namespace {

constexpr int kOpenFrames = 30;  // the opening animation has played

// The main menu scene drawn in a window, at the reference size and at a small one.
class MainMenuPictureTest : public ::testing::TestWithParam<glm::ivec2> {
 protected:
  void SetUp() override {
    // A player with some progress, coins and a bought skin, as a finished game shows them.
    engine.prefs().SetInt(PrefKeys::LastID, 3);
    engine.prefs().SetInt(PrefKeys::Coins, 125);
    // A player who chose a nickname: the first start's nickname window stays closed.
    engine.prefs().SetString(PrefKeys::Name, "Sam");
    RegisterTemplates(engine);
    RegisterScenes(engine);
    runner = WindowRunner::Create(engine, testing::TestWindowOptions(size().x, size().y));
    ASSERT_NE(runner, nullptr) << "no window: run the window tests under xvfb-run";
    testing::KeepGraphicsDriverLoaded();
    ASSERT_TRUE(engine.scenes().LoadScene(SceneNames::MainMenu));
    runner->Run(2);
  }
  glm::ivec2 size() const { return GetParam(); }
  // The frame, kept as a file when the screenshots are asked for.
  Image picture(const std::string& name) {
    const Image frame = runner->device().ReadFrame();
    if (const char* keep = std::getenv("CUBEWORTH_KEEP_SCREENSHOTS")) {
      const std::string suffix = size().x == 1280 ? "" : "_" + std::to_string(size().x);
      std::filesystem::create_directories(keep);
      WritePng(std::filesystem::path(keep) / (name + suffix + ".png"), frame);
    }
    return frame;
  }
  // What a click on the main panel's button does.
  void press(const char* path) {
    for (const auto& listener : FindUiComponent<Button>(engine.Find(MainMenuWindows::Main), path)->onClick) listener();
  }
  // The share of the rectangle's pixels that differ from the sky: something is drawn there.
  double drawn(const Image& image, GameObject* element) {
    const UiRect r = ScreenRectOf(*element, glm::vec2(size()));
    const glm::ivec4 sky(glm::round(Camera{}.backgroundColor * 255.0f));
    int hits = 0, all = 0;
    for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); y += 2) {
      for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); x += 2) {
        const glm::ivec4 p = testing::PixelAtScreenPoint(image, glm::vec3(x, y, 0));
        hits += glm::abs(p.r - sky.r) + glm::abs(p.g - sky.g) + glm::abs(p.b - sky.b) > 30 ? 1 : 0;
        ++all;
      }
    }
    return all ? static_cast<double>(hits) / all : 0.0;
  }

  test::TempDir dir;
  Engine engine{EngineConfig{dir.path(), CUBEWORTH_ASSET_DIR}};
  std::unique_ptr<WindowRunner> runner;
};

TEST_P(MainMenuPictureTest, TheMainPanelStandsBesideTheTurningFigure) {
  runner->Run(kOpenFrames);
  const Image image = picture("main_menu");
  ASSERT_EQ(image.width, size().x);
  GameObject* panel = engine.Find(MainMenuWindows::Main);
  EXPECT_GT(drawn(image, FindUiElement(panel, MainMenuParts::PlayButton)), 0.5);
  EXPECT_GT(drawn(image, FindUiElement(panel, MainMenuParts::Coins)), 0.5);
}

TEST_P(MainMenuPictureTest, TheLevelSelectShowsTheGridOfLevels) {
  press(MainMenuParts::PlayButton);
  runner->Run(kOpenFrames);
  const Image image = picture("level_select");
  GameObject* window = engine.Find(MainMenuWindows::LevelSelect);
  GameObject* grid = FindUiElement(window, MainMenuParts::LevelGrid);
  const int levels = static_cast<int>(engine.assets().List(LevelFolders::BuiltIn).size());
  ASSERT_EQ(grid->childCount(), levels);
  EXPECT_GT(drawn(image, grid->GetChild(0)), 0.5);
  EXPECT_GT(drawn(image, grid->GetChild(4)), 0.5);

  // The rows below the view are reached by scrolling the list to its end.
  FindUiComponent<ScrollRect>(window, MainMenuParts::LevelScroll)->SetVerticalNormalizedPosition(0.0f);
  runner->Run(2);
  const Image scrolled = picture("level_select_end");
  EXPECT_GT(drawn(scrolled, grid->GetChild(levels - 1)), 0.5);
}

TEST_P(MainMenuPictureTest, TheShopShowsItsSlotsAndThePreview) {
  auto* shop = engine.Find(MainMenuWindows::Shop)->GetComponent<Shop>();
  press(MainMenuParts::ShopButton);
  runner->Run(kOpenFrames);
  shop->SkinSelection(3);
  shop->SkinSelection(3);
  runner->Run(kOpenFrames);
  const Image image = picture("shop");
  EXPECT_GT(drawn(image, shop->slotsPanel->GetChild(0)), 0.5);
  EXPECT_TRUE(shop->actionBar->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Sizes, MainMenuPictureTest, ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(800, 450)),
                         [](const auto& info) { return std::to_string(info.param.x) + "x" + std::to_string(info.param.y); });

}  // namespace
}  // namespace cw::sdl

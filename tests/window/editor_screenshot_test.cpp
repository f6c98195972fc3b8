// The editor drawn in a window: the toolbar over the level with the cursor's wire cube on a
// block, and the scenery window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include "app/scenes.hpp"
#include "editor/player.hpp"
#include "editor/toolbar.hpp"
#include "game/game_manager.hpp"
#include "game/pref_keys.hpp"
#include "platform/render/quality_settings.hpp"
#include "game/scene_names.hpp"
#include "platform/engine.hpp"
#include "platform/sdl/png_codec.hpp"
#include "platform/sdl/window_runner.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_layout.hpp"
#include "support/temp_dir.hpp"
#include "window_fixture.hpp"
#include "world/world.hpp"

namespace cw::sdl {
namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 540;

class EditorPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTemplates(engine);
    RegisterScenes(engine);
    runner = WindowRunner::Create(engine, testing::TestWindowOptions(kWidth, kHeight));
    ASSERT_NE(runner, nullptr) << "no window: run the window tests under xvfb-run";
    testing::KeepGraphicsDriverLoaded();
    // The full-size picture of the default preset, not the software renderer's first choice.
    engine.prefs().SetInt(PrefKeys::Qual, QualitySettings::DEFAULT_LEVEL);
    ASSERT_TRUE(engine.scenes().LoadScene(SceneNames::Editor));
    GameManager* gm = GameManager::Instance(engine);
    gm->loadName = "Tower";
    gm->creativeMode = true;
    gm->loadCreative = true;
    runner->Run(2);
    world = World::Instance(engine);
    ASSERT_NE(world, nullptr);
    player = world->player->GetComponent<Player>();
    ASSERT_NE(player, nullptr);
    // A small course on the ground: a cobblestone wall with a lava pool and a brick step.
    auto set = [this](int x, int y, int z, std::uint8_t id) {
      world->GetChunkFromVector3(glm::vec3(x, y, z))->EditVoxel(glm::vec3(x, y, z), id);
    };
    for (int x = 22; x < 29; ++x) {
      for (int y = 33; y < 35 + (x % 3); ++y) set(x, y, 31, 6);
    }
    for (int x = 23; x < 27; ++x) set(x, 32, 28, 14);
    set(27, 33, 27, 11);
    set(27, 34, 27, 11);
    set(24, 33, 25, 9);
    // Standing back from it, looking at the brick step.
    player->fly = true;
    player->Place({25.5f, 33.0f, 21.5f});
    player->transform().SetEulerAngles({0.0f, 20.0f, 0.0f});
    player->pitch = 6.0f;
    // Cobblestone chosen on the toolbar, as for building the wall further.
    engine.FindObjectOfType<Toolbar>()->slotIndex = 5;
    runner->Run(3);
  }
  Image picture(const std::string& name) {
    const Image frame = runner->device().ReadFrame();
    if (const char* keep = std::getenv("CUBEWORTH_KEEP_SCREENSHOTS")) {
      std::filesystem::create_directories(keep);
      WritePng(std::filesystem::path(keep) / (name + ".png"), frame);
    }
    return frame;
  }
  // Rows of a frame start at the top; the interface counts from the bottom.
  static const std::uint8_t* pixel(const Image& image, int x, int y) {
    return &image.pixels[static_cast<std::size_t>((y * image.width + x) * 4)];
  }
  int darkPixels(const Image& image, UiRect area) {
    int n = 0;
    for (int y = static_cast<int>(area.min.y); y < static_cast<int>(area.max.y); ++y) {
      for (int x = static_cast<int>(area.min.x); x < static_cast<int>(area.max.x); ++x) {
        const std::uint8_t* p = pixel(image, x, image.height - 1 - y);
        n += (p[0] < 40 && p[1] < 40 && p[2] < 50) ? 1 : 0;
      }
    }
    return n;
  }

  test::TempDir dir;
  Engine engine{EngineConfig{dir.path(), DefaultAssetDirectory()}};
  std::unique_ptr<WindowRunner> runner;
  World* world = nullptr;
  Player* player = nullptr;
};

TEST_F(EditorPictureTest, TheToolbarAndTheWireCubeOverTheLevel) {
  ASSERT_TRUE(player->cursorShown());
  const Image frame = picture("editor");
  auto* toolbar = engine.FindObjectOfType<Toolbar>();
  ASSERT_NE(toolbar, nullptr);
  // The toolbar's slots show their icons: many colours inside the panel.
  const UiRect panel = ScreenRectOf(*FindUiElement(toolbar->gameObject(), "Panel"), glm::vec2(kWidth, kHeight));
  std::set<std::uint32_t> colours;
  for (int y = static_cast<int>(panel.min.y) + 6; y < static_cast<int>(panel.max.y) - 6; ++y) {
    for (int x = static_cast<int>(panel.min.x) + 6; x < static_cast<int>(panel.max.x) - 6; ++x) {
      const std::uint8_t* p = pixel(frame, x, frame.height - 1 - y);
      colours.insert(PackRgba(p[0], p[1], p[2], 255));
    }
  }
  EXPECT_GT(colours.size(), 150u);
  // The wire cube's dark edges around the middle of the view, where the cursor is.
  const UiRect middle{{kWidth / 2.0f - 120.0f, kHeight / 2.0f - 120.0f}, {kWidth / 2.0f + 120.0f, kHeight / 2.0f + 120.0f}};
  const int withCube = darkPixels(frame, middle);
  player->highlightBlock->SetActive(false);
  player->SetEnabled(false);
  runner->Run(1);
  EXPECT_GT(withCube, darkPixels(runner->device().ReadFrame(), middle) + 100);
}

TEST_F(EditorPictureTest, TheExpandedToolbarShowsEveryBlockKind) {
  auto* toolbar = engine.FindObjectOfType<Toolbar>();
  ASSERT_NE(toolbar, nullptr);
  GameObject* expand = FindUiElement(toolbar->gameObject(), "Expand");
  expand->GetComponent<ToolbarButton>()->Expend();
  toolbar->slotIndex = 13;  // lava, in the second row
  runner->Run(2);
  const Image frame = picture("editor_toolbar_expanded");
  // Every slot of the second row is drawn inside the grown panel, the frame on the chosen one.
  const glm::vec2 screen(kWidth, kHeight);
  const UiRect panel = ScreenRectOf(*FindUiElement(toolbar->gameObject(), "Panel"), screen);
  for (const ItemSlot& slot : toolbar->itemSlots) {
    const UiRect r = ScreenRectOf(*slot.slot, screen);
    EXPECT_GE(r.min.y, panel.min.y);
    EXPECT_LE(r.max.y, panel.max.y);
  }
  EXPECT_EQ(toolbar->highlight->parent(), toolbar->itemSlots[13].icon->gameObject());
  EXPECT_GT(ScreenRectOf(*expand, screen).min.y, panel.min.y + 25.0f) << "the button rose by a row";
  (void)frame;
}

TEST_F(EditorPictureTest, TheSceneryWindowListsTheCatalogue) {
  world->sceneryScreen->SetActive(true);
  world->Freezing(true);
  runner->Run(2);
  const Image frame = picture("editor_scenery");
  const UiRect grid = ScreenRectOf(*FindUiElement(world->sceneryScreen, "Panel/Grid"), glm::vec2(kWidth, kHeight));
  std::set<std::uint32_t> colours;
  for (int y = static_cast<int>(grid.min.y); y < static_cast<int>(grid.max.y); ++y) {
    for (int x = static_cast<int>(grid.min.x); x < static_cast<int>(grid.max.x); ++x) {
      const std::uint8_t* p = pixel(frame, x, frame.height - 1 - y);
      colours.insert(PackRgba(p[0], p[1], p[2], 255));
    }
  }
  EXPECT_GT(colours.size(), 200u) << "the pictures and names of the catalogue";
}

}  // namespace
}  // namespace cw::sdl

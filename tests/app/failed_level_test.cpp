/*
 * Checks that a level which cannot be loaded leads back to the main menu with an error message,
 * and that another level can be played afterwards. The fixture runs the whole game headless on a
 * damaged copy of the assets, and the test steers it only through clicks and frame steps. Each
 * click needs its window to be open already, so the waits between clicks are part of the sequence.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/main_menu_names.hpp"
#include "app/scenes.hpp"
#include "game/error_data.hpp"
#include "game/game_manager.hpp"
#include "game/pref_keys.hpp"
#include "game/scene_names.hpp"
#include "platform/headless_runner.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_layout.hpp"
#include "storage/level_folders.hpp"
#include "support/temp_dir.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
const glm::vec2 kScreen(1280.0f, 720.0f);
// Twenty frames at 1/60 second give a window a third of a second to open or close before the test
// looks at it or clicks in it.
constexpr int kWindowFrames = 20;

// The game's assets copied aside with the second built-in level's file damaged, the way a
// broken install would have it.
class FailedLevelTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(DefaultAssetDirectory(), assets.path(), std::filesystem::copy_options::recursive);
    const auto level = assets.path() / LevelFolders::BuiltIn / "level_2.txt";
    // Opening an output stream creates a missing file, so without this check a renamed level would
    // go unnoticed and the game would load an intact one.
    ASSERT_TRUE(std::filesystem::exists(level));
    std::ofstream(level, std::ios::binary | std::ios::trunc) << "\x00\x01\x02 not a level";
    runner = std::make_unique<HeadlessRunner>(EngineConfig{data.path(), assets.path()});
    RegisterTemplates(engine());
    RegisterScenes(engine());
    // A player who has a nickname: the nickname window stays closed.
    engine().prefs().SetString(PrefKeys::Name, "Tester");
  }
  Engine& engine() { return runner->engine(); }
  // Every step gets the same input, so a held button stays held for all n frames.
  void frames(int n, const InputFrame& input = {}) {
    for (int i = 0; i < n; ++i) engine().Step(kFrame, input);
  }
  void click(GameObject* element) {
    ASSERT_NE(element, nullptr);
    const glm::vec2 at = ScreenRectOf(*element, kScreen).center();
    // Press and release fall in separate frames at the same point, so the interface sees the
    // button go down and then up over one element.
    frames(1, InputFrame{}.SetMousePosition(at).HoldMouseButton(0));
    frames(1, InputFrame{}.SetMousePosition(at));
  }

  // Members are destroyed in reverse order, so the runner goes before the two directory objects it
  // was given paths from.
  test::TempDir assets;
  test::TempDir data;
  std::unique_ptr<HeadlessRunner> runner;
};

TEST_F(FailedLevelTest, ADamagedLevelChosenInTheMenuComesBackToTheMenuWithTheErrorWindow) {
  engine().prefs().SetInt(PrefKeys::LastID, 1);
  ASSERT_TRUE(runner->LoadScene(SceneNames::MainMenu));
  frames(1);
  click(FindUiElement(engine().Find(MainMenuWindows::Main), MainMenuParts::PlayButton));
  frames(kWindowFrames);
  GameObject* grid = FindUiElement(engine().Find(MainMenuWindows::LevelSelect), MainMenuParts::LevelGrid);
  ASSERT_NE(grid, nullptr);
  // Children count from 0, so this is the second level, the damaged one.
  click(grid->GetChild(1));
  frames(4);

  EXPECT_EQ(engine().scenes().activeSceneName(), SceneNames::MainMenu);
  EXPECT_EQ(World::Instance(engine()), nullptr) << "no empty world is left running";
  // The error window gets time to fade in before its opacity is checked below.
  frames(kWindowFrames);
  auto* window = engine().FindObjectOfType<ErrorData>();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->errorText, nullptr);
  EXPECT_EQ(window->errorText->text, "The level Level2 could not be loaded.");
  const auto* group = window->gameObject()->GetComponent<CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->interactable && group->blocksRaycasts) << "the window is open";
  EXPECT_GT(group->alpha, 0.9f);
  // An emptied message means the error is not shown again on a later visit to the menu.
  EXPECT_TRUE(GameManager::Instance(engine())->menuError.empty()) << "said once";

  // Closing it leaves the menu as it was; a good level still plays.
  click(FindUiElement(window->gameObject(), "Panel/Close"));
  frames(kWindowFrames);
  // The group is read after closing, so the window has to be hidden rather than destroyed.
  EXPECT_FALSE(group->blocksRaycasts);
  click(FindUiElement(engine().Find(MainMenuWindows::Main), MainMenuParts::PlayButton));
  frames(kWindowFrames);
  click(FindUiElement(engine().Find(MainMenuWindows::LevelSelect), MainMenuParts::LevelGrid)->GetChild(0));
  frames(4);
  EXPECT_EQ(engine().scenes().activeSceneName(), SceneNames::Play);
  ASSERT_NE(World::Instance(engine()), nullptr);
  // A failed load leaves worldData null, so this shows that the first level really was opened.
  EXPECT_NE(World::Instance(engine())->worldData, nullptr);
}

}  // namespace
}  // namespace cw

/*
 * Opens the main menu in a real window, walks to its created-level windows by running button
 * listeners, and compares the mean colour of drawn elements with the theme's colours. SetUp stores
 * five levels before the menu loads and leaves the library open, so the tests start from there.
 * After a press or a changed control, a test must settle before it takes a picture, because the
 * picture is simply the last frame drawn.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/main_menu_names.hpp"
#include "app/scenes.hpp"
#include "game/load_create_level.hpp"
#include "game/pref_keys.hpp"
#include "game/scene_names.hpp"
#include "platform/engine.hpp"
#include "platform/sdl/png_codec.hpp"
#include "platform/sdl/window_runner.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_layout.hpp"
#include "platform/ui/ui_theme.hpp"
#include "storage/nrbf_writer.hpp"
#include "storage/save_system.hpp"
#include "support/temp_dir.hpp"
#include "window_fixture.hpp"
#include "world/world_data.hpp"

namespace cw::sdl {
namespace {

constexpr float kSettleSeconds = 0.6f;  // the opening animation has played

// The main menu's created-level library and new-level dialog drawn in a window.
class CreatedLevelsPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto folder = SaveSystem::CreatedLevelsFolder(engine.files());
    ASSERT_TRUE(engine.files().CreateFolder(folder));
    // Upper and lower case are mixed so that the order matters: ignoring case, Tower is fourth,
    // but by character codes "arrows" would be.
    for (const char* name : {"Tower", "castle run", "Lava Lake", "arrows", "Zigzag"}) {
      auto world = std::make_shared<WorldData>(name, 0, 25, 50, 25);
      ASSERT_TRUE(engine.files().WriteAll(folder / (std::string(name) + ".txt"), WriteLevel(*SaveSystem::SaveGame(world))));
    }
    RegisterTemplates(engine);
    RegisterScenes(engine);
    // A player who has a nickname: the nickname window stays closed.
    engine.prefs().SetString(PrefKeys::Name, "Tester");
    runner = WindowRunner::Create(engine, testing::TestWindowOptions(1280, 720));
    ASSERT_NE(runner, nullptr) << "no window: run the window tests under xvfb-run";
    testing::KeepGraphicsDriverLoaded();
    ASSERT_TRUE(engine.scenes().LoadScene(SceneNames::MainMenu));
    runner->Run(2);
    press(engine.Find(MainMenuWindows::Main), MainMenuParts::MyLevelsButton);
    settle();
  }
  // Frames run in real time here: past the opening and the buttons' colour change, however slow
  // the software renderer is.
  void settle() {
    // The frame cap ends the wait even if the clock hardly advances; 600 frames cover the 0.6
    // seconds when each takes at least 1 ms.
    const float until = engine.time().time() + kSettleSeconds;
    for (int i = 0; i < 600 && engine.time().time() < until; ++i) runner->Run(1);
  }
  Image picture(const std::string& name) {
    const Image frame = runner->device().ReadFrame();
    if (const char* keep = std::getenv("CUBEWORTH_KEEP_SCREENSHOTS")) {
      std::filesystem::create_directories(keep);
      WritePng(std::filesystem::path(keep) / (name + ".png"), frame);
    }
    return frame;
  }
  // Runs the listeners directly, without a pointer event, so the button's place on the screen
  // doesn't matter. The path must lead to a Button below the window.
  void press(GameObject* window, const char* path) {
    for (const auto& listener : FindUiComponent<Button>(window, path)->onClick) listener();
  }
  // The mean colour of the element's rectangle on the screen.
  glm::vec3 meanColor(const Image& image, GameObject* element) {
    // This size must match the window SetUp creates, or the rectangle would fall on other pixels.
    const UiRect r = ScreenRectOf(*element, glm::vec2(1280, 720));
    glm::dvec3 sum(0.0);
    int all = 0;
    // Two pixels are left out on each side to keep edges from tinting the mean: a span from 100 to
    // 140 reads 102 to 137.
    for (int y = static_cast<int>(r.min.y) + 2; y < static_cast<int>(r.max.y) - 2; ++y) {
      for (int x = static_cast<int>(r.min.x) + 2; x < static_cast<int>(r.max.x) - 2; ++x) {
        sum += glm::dvec3(glm::vec3(testing::PixelAtScreenPoint(image, glm::vec3(x, y, 0))) / 255.0f);
        ++all;
      }
    }
    // A rectangle too small to hold a pixel gives -1 in each channel. That is at least 1.73 away
    // from a colour in the 0 to 1 range, so the distance checks fail instead of passing on
    // nothing.
    return all ? glm::vec3(sum / static_cast<double>(all)) : glm::vec3(-1.0f);
  }

  // Members are destroyed in reverse order: the runner goes before the engine it was created with,
  // and the folder goes last.
  test::TempDir dir;
  Engine engine{EngineConfig{dir.path(), CUBEWORTH_ASSET_DIR}};
  std::unique_ptr<WindowRunner> runner;
};

TEST_F(CreatedLevelsPictureTest, TheLibraryListsTheLevelsInRows) {
  const Image image = picture("created_levels");
  auto* library = engine.Find(MainMenuWindows::CreatedLevels)->GetComponent<LoadCreateLevel>();
  ASSERT_EQ(library->ruler->childCount(), 5);
  const glm::vec3 quiet = *UiTheme::Of(engine).color("buttonQuiet");
  const glm::vec3 danger = *UiTheme::Of(engine).color("buttonDanger");
  for (int i = 0; i < 5; ++i) {
    GameObject* entry = library->ruler->GetChild(i);
    // A row is the quiet button colour under its name; its delete button is red.
    EXPECT_LT(glm::distance(meanColor(image, entry), quiet), 0.25f) << i;
    EXPECT_LT(glm::distance(meanColor(image, FindUiElement(entry, MainMenuParts::EntryDelete)), danger), 0.25f) << i;
  }
  EXPECT_FALSE(library->messageText->activeSelf());
}

TEST_F(CreatedLevelsPictureTest, TheNewLevelDialogShowsTheNameAndTheGroundType) {
  press(engine.Find(MainMenuWindows::CreatedLevels), MainMenuParts::NewLevelButton);
  settle();
  GameObject* dialog = engine.Find(MainMenuWindows::NewLevel);
  // The name and the tick are set directly on the controls, and the create button is never
  // pressed, so no level is made here.
  FindUiComponent<InputField>(dialog, MainMenuParts::NameField)->SetText("Tower");
  FindUiComponent<Toggle>(dialog, MainMenuParts::TerrainToggle)->SetIsOn(true);
  settle();
  const Image image = picture("new_level_dialog");
  const glm::vec3 accent = *UiTheme::Of(engine).color("accent");
  EXPECT_LT(glm::distance(meanColor(image, FindUiElement(dialog, "Panel/Terrain/Box/Check")), accent), 0.2f)
      << "the ground-type box is ticked";
  EXPECT_LT(glm::distance(meanColor(image, FindUiElement(dialog, MainMenuParts::CreateButton)), accent), 0.35f);
}

TEST_F(CreatedLevelsPictureTest, TheActionWindowNamesTheChosenLevel) {
  auto* library = engine.Find(MainMenuWindows::CreatedLevels)->GetComponent<LoadCreateLevel>();
  ASSERT_EQ(library->ruler->childCount(), 5);
  // The row itself carries the Button, so there is no path for press to follow. Index 3 is Tower
  // when the five names are sorted without regard to case, which the title check below confirms.
  for (const auto& listener : library->ruler->GetChild(3)->GetComponent<Button>()->onClick) listener();
  settle();
  const Image image = picture("level_action_window");
  GameObject* actions = engine.Find(MainMenuWindows::LevelAction);
  EXPECT_EQ(FindUiComponent<TextLabel>(actions, "Panel/Title")->text, "Tower");
  const glm::vec3 normal = *UiTheme::Of(engine).color("buttonNormal");
  EXPECT_LT(glm::distance(meanColor(image, FindUiElement(actions, "Panel/Buttons/Play")), normal), 0.35f);
}

}  // namespace
}  // namespace cw::sdl

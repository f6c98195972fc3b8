/*
 * Drives the level select menu and the play scene without a window, from stored progress to a
 * built level. One fixture opens a small menu scene whose LevelScreen makes a button per built-in
 * level; pressing one writes the choice into GameManager and loads the play scene. The other
 * fixture starts in the play scene and moves between levels with the finish window's button and
 * the skip bar. Scene loads and first builds need frames to run before their results can be
 * checked, while the next and skip buttons are checked straight after the call.
 */
#include <gtest/gtest.h>

#include "app/scenes.hpp"
#include "game/finish_screen_button.hpp"
#include "game/game_manager.hpp"
#include "game/level_screen.hpp"
#include "game/level_slots_script.hpp"
#include "game/loading_script.hpp"
#include "game/scene_names.hpp"
#include "game/skip_level_button.hpp"
#include "platform/headless_runner.hpp"
#include "platform/log.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/dropdown.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_theme.hpp"
#include "storage/level_folders.hpp"
#include "support/temp_dir.hpp"
#include "world/world.hpp"
#include "world/world_data.hpp"

namespace cw {
namespace {

// A menu with the level select over the built-in levels; the level buttons come from a template
// of the test's own.
class LevelSelectTest : public testing::Test {
 protected:
  LevelSelectTest() : runner(EngineConfig{dir.path(), DefaultAssetDirectory()}) {
    RegisterTemplates(engine());
    RegisterScenes(engine());
    engine().templates().Register("TestLevelSlot", [](Engine& e) {
      GameObject* slot = e.CreateObject("LevelSlot");
      slot->AddComponent<UiImage>();
      slot->AddComponent<Button>();
      auto* script = slot->AddComponent<LevelSlotsScript>();
      // Created before the lock so that it is child 0, where the locking test reads the label
      // text.
      e.CreateObject("Title", slot)->AddComponent<TextLabel>();
      script->lock_level = e.CreateObject("Lock", slot);
      script->lock_level->SetActive(false);
      return slot;
    });
  }
  Engine& engine() { return runner.engine(); }
  std::vector<std::string> builtIn() { return engine().assets().List(LevelFolders::BuiltIn); }

  // Progress is stored before the scene loads, so the screen finds it when it starts. The number
  // list is captured by copy because the scene builder keeps it beyond this call. The single frame
  // lets the screen fill its grid with buttons; the result is null if the panel is not found.
  LevelScreen* openMenu(int progress, std::vector<int> notAirDie = {}) {
    engine().prefs().SetInt("Last_ID", progress);
    engine().scenes().Register("TestMenu", 50, [notAirDie](Engine& e) {
      e.CreateObject("GameManager")->AddComponent<GameManager>();
      GameObject* panel = e.CreateObject("Levels");
      auto* screen = panel->AddComponent<LevelScreen>();
      screen->slotTemplate = "TestLevelSlot";
      screen->ruler = e.CreateObject("Grid", panel);
      screen->meinMenuScreen = e.CreateObject("Menu");
      screen->loadingScreen = e.CreateObject("Loading");
      screen->loadingScreen->SetActive(false);
      screen->levelsIsNotAirDie = notAirDie;
    });
    runner.LoadScene("TestMenu");
    runner.RunFrames(1);
    GameObject* panel = engine().Find("Levels");
    return panel ? panel->GetComponent<LevelScreen>() : nullptr;
  }
  // Child i of the grid is the button of level index i. Neither the child nor the screen is
  // checked, so i must be below the child count and openMenu must have succeeded.
  LevelSlotsScript* slot(LevelScreen* screen, int i) {
    return screen->ruler->GetChild(i)->GetComponent<LevelSlotsScript>();
  }

  // Must stay above runner: members are built in this order and runner's constructor uses this
  // path. Destruction runs in reverse, so the engine goes before the directory object.
  test::TempDir dir;
  HeadlessRunner runner;
};

TEST_F(LevelSelectTest, LevelsPastTheProgressAreLocked) {
  // Progress is the highest open index: 0 opens only level_1, and 3 opens level_1 to level_4 and
  // locks the rest.
  for (int progress : {0, 3}) {
    LevelScreen* screen = openMenu(progress, {2, 5});
    ASSERT_NE(screen, nullptr);
    const int levels = static_cast<int>(builtIn().size());
    ASSERT_EQ(screen->levelSlots.size(), builtIn().size());
    ASSERT_EQ(screen->ruler->childCount(), levels);
    EXPECT_EQ(screen->lastComlited, progress);
    for (int i = 0; i < levels; ++i) {
      GameObject* button = screen->ruler->GetChild(i);
      const bool open = i <= progress;
      EXPECT_EQ(button->name(), "slot " + std::to_string(i));
      EXPECT_EQ(button->GetComponent<Button>()->interactable, open) << progress << " " << i;
      EXPECT_EQ(slot(screen, i)->lock_level->activeSelf(), !open) << progress << " " << i;
      EXPECT_EQ(button->GetComponent<UiImage>()->color, open ? glm::vec4(1.0f) : *UiTheme::Of(engine()).color("lockGrey"))
          << "the theme's grey when locked";
      // Numbers 2 and 5 mark indices 1 and 4 whether or not the button is locked; at progress 0
      // both are locked and still marked.
      EXPECT_EQ(slot(screen, i)->notAirDie, i == 1 || i == 4) << i;
    }
    EXPECT_EQ(screen->levelSlots[2].level, "level_3");
    EXPECT_EQ(screen->ruler->GetChild(2)->GetChild(0)->GetComponent<TextLabel>()->text, "Level3");
    EXPECT_EQ(screen->levelSlots.back().level, builtIn().back()) << "the last slot is the last level";
  }
}

TEST_F(LevelSelectTest, PressingALevelChoosesItAndLoadsThePlayScene) {
  // Progress 9 leaves index 4 open to press, and that index is level number 5, which is in the
  // list, so notAirDie must become true.
  LevelScreen* screen = openMenu(9, {2, 5});
  GameManager* gm = GameManager::Instance(engine());
  // As after playing a downloaded level.
  gm->loadCreative = gm->loadDownloadCreative = gm->creativeMode = gm->Terrain = true;
  slot(screen, 4)->ClicReaction();
  EXPECT_EQ(gm->loadName, "level_5");
  EXPECT_EQ(gm->ID, 4);
  EXPECT_TRUE(gm->notAirDie);
  EXPECT_FALSE(gm->loadCreative || gm->loadDownloadCreative || gm->creativeMode || gm->Terrain);
  // Checked before any frame runs, since screen belongs to the menu that the scene load replaces.
  EXPECT_TRUE(screen->loadingScreen->activeSelf());
  runner.RunFrames(3);
  EXPECT_EQ(engine().scenes().activeSceneName(), SceneNames::Play);
  World* world = World::Instance(engine());
  ASSERT_TRUE(world && world->worldData);
  EXPECT_EQ(world->worldData->worldName, "level_5");
  EXPECT_EQ(GameManager::Instance(engine()), gm) << "the menu's manager lives on";
}

// The play scene on a built-in level, with the finish window's buttons.
class LevelFlowTest : public testing::Test {
 protected:
  // Takes an index from 0, so play(4) starts level_5. The name has to be set between loading the
  // scene and the first frame, because that frame builds the level from it. ID is not set here;
  // the manager's ID is expected to follow from the name. A failed ASSERT leaves only this helper,
  // not the calling test.
  void play(int id) {
    runner = std::make_unique<HeadlessRunner>(EngineConfig{dir.path(), DefaultAssetDirectory()});
    RegisterTemplates(runner->engine());
    RegisterScenes(runner->engine());
    ASSERT_TRUE(runner->LoadScene(SceneNames::Play));
    gm = GameManager::Instance(runner->engine());
    gm->loadName = "level_" + std::to_string(id + 1);
    runner->RunFrames(1);
    buttons = runner->engine().CreateObject("Buttons")->AddComponent<FinishScreenButton>();
    skip = buttons->gameObject()->AddComponent<SkipLevelButton>();
    // This drop-down has no list widget attached, so a test that uses it sets ID and lvlName by
    // hand.
    skip->dropDown = buttons->gameObject()->AddComponent<LevelDropDown>();
  }
  // Valid only after play has run its first frame, as neither the world nor its data is checked
  // for null.
  std::string level() { return World::Instance(runner->engine())->worldData->worldName; }
  std::vector<std::string> builtIn() { return runner->engine().assets().List(LevelFolders::BuiltIn); }

  test::TempDir dir;
  std::unique_ptr<HeadlessRunner> runner;
  GameManager* gm = nullptr;
  FinishScreenButton* buttons = nullptr;
  SkipLevelButton* skip = nullptr;
};

TEST_F(LevelFlowTest, NextLevelAndSkipMoveOnAndStopAtTheLast) {
  play(4);
  ASSERT_EQ(gm->ID, 4);
  buttons->NextLevelButton();
  EXPECT_EQ(gm->ID, 5);
  EXPECT_EQ(level(), "level_6");

  const std::vector<std::string> names = builtIn();
  const int last = static_cast<int>(names.size()) - 1;
  // Stands in for a pick of the last level but one. The first skip goes there and clears lvlName,
  // so the second has no pick and moves from last - 1 to last.
  skip->dropDown->ID = last - 1;
  skip->dropDown->lvlName = names[last - 1];
  skip->SkipLevel();
  EXPECT_EQ(level(), names[last - 1]);
  EXPECT_EQ(gm->ID, last - 1);
  EXPECT_EQ(skip->dropDown->lvlName, "");
  skip->SkipLevel();
  EXPECT_EQ(level(), names[last]);

  // Capture starts only now, so the builds made by the earlier moves cannot be mistaken for a
  // rebuild.
  LogCapture log;
  buttons->NextLevelButton();
  skip->SkipLevel();
  EXPECT_EQ(gm->ID, last);
  EXPECT_EQ(level(), names[last]);
  EXPECT_FALSE(log.contains("WorldStart:Finish")) << "nothing is rebuilt after the last level";
}

// The skip bar of the play scene: its drop-down lists "Next level" and every built-in level.
TEST_F(LevelFlowTest, TheSkipBarGoesToThePickedLevelAndResetsItsChoice) {
  play(1);
  runner->RunFrames(1);
  GameObject* bar = runner->engine().Find("SkipLevel");
  ASSERT_NE(bar, nullptr);
  auto* choice = bar->GetComponent<LevelDropDown>();
  ASSERT_TRUE(choice && choice->dropdown);
  // The extra entry is "Next level" at position 0, which makes an entry's position equal its level
  // number: value 7 is level_7, whose index is 6.
  ASSERT_EQ(choice->dropdown->options.size(), builtIn().size() + 1);
  EXPECT_EQ(choice->dropdown->options[0].text, "Next level");
  EXPECT_EQ(choice->dropdown->options.back().text, "Level" + std::to_string(builtIn().size()));
  EXPECT_EQ(choice->dropdown->options[7].text, "Level7");
  choice->dropdown->SetValue(7);
  EXPECT_EQ(choice->lvlName, "level_7");
  bar->GetComponent<SkipLevelButton>()->SkipLevel();
  EXPECT_EQ(level(), "level_7");
  EXPECT_EQ(gm->ID, 6);
  EXPECT_EQ(choice->dropdown->value(), 0);
  EXPECT_EQ(choice->lvlName, "");
  bar->GetComponent<SkipLevelButton>()->SkipLevel();
  EXPECT_EQ(level(), "level_8") << "no pick: the next level";
}

TEST_F(LevelFlowTest, TheLoadingPanelFillsWithTheViewAndGoes) {
  play(0);
  GameObject* panel = runner->engine().CreateObject("Loading");
  auto* loading = panel->AddComponent<LoadingScript>();
  loading->slider = runner->engine().CreateObject("Bar", panel)->AddComponent<Slider>();
  runner->RunFrames(2);
  EXPECT_FLOAT_EQ(loading->slider->value(), 1.0f);
  EXPECT_TRUE(panel->activeSelf());
  // The frames must add up to more than the one-second delay, so this count relies on a frame step
  // above 1/70 s, about 0.0143 s.
  runner->RunFrames(70);
  EXPECT_FALSE(panel->activeSelf()) << "a second after the view was complete";
}

}  // namespace
}  // namespace cw

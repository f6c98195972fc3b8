// The scenery window, the start-position button, the save button and keys, and the overlay.
#include <gtest/gtest.h>

#include "editor/anim_save_but.hpp"
#include "editor/debug_screen.hpp"
#include "editor/scenery_screen.hpp"
#include "editor_fixture.hpp"
#include "platform/log.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_window_loader.hpp"

namespace cw {
namespace {

// Counts the log lines that begin with "Saved ". `rfind` with position 0 can match at the start of
// a line alone, so the same words further along don't count.
int saves(const LogCapture& log) {
  int n = 0;
  for (const std::string& line : log.lines()) n += line.rfind("Saved ", 0) == 0 ? 1 : 0;
  return n;
}

// Each test gets a new temporary directory and a freshly created level in it. `dir` is declared
// before `run`, so the directory exists before the runner takes its path and outlives it on
// teardown.
class EditorWindowsTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(run.Open("Windows")); }

  // Searches the root objects for the on-screen controls and asks the first match for the named
  // child. The result is null when that root is absent, so callers check it before use.
  GameObject* control(const char* name) {
    for (GameObject* o : run.engine().rootObjects()) {
      if (o->name() == "OnScreenControls") return o->FindChild(name);
    }
    return nullptr;
  }

  test::TempDir dir;
  test::EditorRun run{dir.path()};
};

TEST_F(EditorWindowsTest, TheLayoutsBuildWithoutProblems) {
  for (const char* layout : {"ui/windows/toolbar", "ui/windows/scenery_window", "ui/windows/editor_hud"}) {
    // The layouts are built a second time, beside the ones the open scene has. The message takes
    // `errors.front()` behind an empty check, since the streamed expression must also be valid
    // when a window fails without listing an error.
    const UiWindow window = BuildUiWindow(run.engine(), layout);
    EXPECT_TRUE(window.ok()) << layout << ": " << (window.errors.empty() ? "" : window.errors.front());
  }
}

TEST_F(EditorWindowsTest, TheSceneryWindowListsTheCatalogueAndFreezesTheCharacter) {
  GameObject* window = run.world->sceneryScreen;
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->activeSelf());
  run.TapKey(Key::E);
  ASSERT_TRUE(window->activeSelf());
  EXPECT_FALSE(run.player->enabled()) << "the window takes the keys from the character";
  const auto& catalogue = run.world->sceneryData.sceneryObjectsID;
  auto* screen = window->GetComponent<SceneryScreen>();
  ASSERT_EQ(screen->itemSlots.size(), catalogue.size());
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    EXPECT_EQ(screen->itemSlots[i].name->text, catalogue[i].objectName);
    EXPECT_TRUE(screen->itemSlots[i].icon->gameObject()->activeSelf());
  }

  // The third slot: its index is logged and its object chosen.
  LogCapture log;
  // The capture starts after the window was opened, so what it holds comes from this tap on. Index
  // 2 goes to `itemID`, while `selectedSceneryIndex` receives the catalogue's object name.
  run.TapUi(screen->itemSlots[2].slot);
  EXPECT_TRUE(log.contains("2"));
  EXPECT_FALSE(window->activeSelf());
  EXPECT_TRUE(run.player->enabled());
  EXPECT_TRUE(run.player->scenerySelected);
  EXPECT_EQ(run.player->selectedSceneryIndex, catalogue[2].sceneryObject);
  EXPECT_EQ(run.player->itemID, 2);
  // While placing an object the character shows Rotate instead of Destroy.
  EXPECT_TRUE(run.player->rotateButton->activeSelf());
  EXPECT_FALSE(run.player->destroyButton->activeSelf());

  // The first slot logs nothing.
  run.Tap("Scenery");
  ASSERT_TRUE(window->activeSelf());
  // Dropping the earlier lines makes the next check speak for the tap on slot 0 alone.
  log.clear();
  run.TapUi(screen->itemSlots[0].slot);
  EXPECT_FALSE(log.contains("0"));
  EXPECT_EQ(run.player->itemID, 0);

  // The close button closes without a choice.
  run.TapKey(Key::E);
  run.TapUi(FindUiElement(window, "Panel/Close"));
  EXPECT_FALSE(window->activeSelf());
  EXPECT_TRUE(run.player->enabled());
}

TEST_F(EditorWindowsTest, AFixedTemplateButtonAndTheStartButtonChooseAndClose) {
  GameObject* window = run.world->sceneryScreen;
  run.TapKey(Key::E);
  ASSERT_TRUE(window->activeSelf());
  GameObject* extra = run.engine().CreateObject("Finish", FindUiElement(window, "Panel"));
  // A button outside the generated slots carries its own name and id. It gets one frame in the
  // scene, then `SetPoint` is called directly, so this path doesn't depend on where the layout
  // would put it.
  auto* fixed = extra->AddComponent<ButtonScripts>();
  fixed->gamePoint = "Finish";
  fixed->ItemID = 0;
  run.Frames(1);
  fixed->SetPoint();
  EXPECT_FALSE(window->activeSelf());
  EXPECT_TRUE(run.player->enabled());
  EXPECT_TRUE(run.player->scenerySelected);
  EXPECT_EQ(run.player->selectedSceneryIndex, "Finish");

  run.TapKey(Key::E);
  run.TapUi(FindUiElement(window, "Panel/StartPosition"));
  EXPECT_FALSE(window->activeSelf());
  EXPECT_TRUE(run.player->selectStartPoint);
  EXPECT_FALSE(run.player->destroyButton->activeSelf());
}

TEST_F(EditorWindowsTest, TheSaveButtonSavesOnceAPressAndTheKeysSaveToo) {
  GameObject* save = control("Save");
  ASSERT_NE(save, nullptr);
  auto* button = save->GetComponent<AnimSaveBut>();
  LogCapture log;
  run.TapUi(save);
  EXPECT_TRUE(button->pressedState());
  // `TapUi` has already run two frames, so the two state checks fall about 22 and 42 frames after
  // the tap, on either side of the half second.
  run.Frames(20);
  EXPECT_TRUE(button->pressedState()) << "it reads as pressed for half a second";
  EXPECT_EQ(button->tint(), button->pressedColor) << "and looks it";
  run.Frames(20);
  EXPECT_FALSE(button->pressedState());
  EXPECT_EQ(button->tint(), button->normalColor);
  EXPECT_NE(button->normalColor, button->pressedColor);
  EXPECT_EQ(saves(log), 1);

  // The log isn't cleared between the ways of saving, so the count is a running total: 1 from the
  // button, 2 after F1, 3 after Ctrl+S.
  run.TapKey(Key::F1);
  EXPECT_EQ(saves(log), 2);
  run.Press(InputFrame{}.Hold(Key::LeftControl).Tap(Key::S));
  EXPECT_EQ(saves(log), 3);
}

TEST_F(EditorWindowsTest, TheOverlayShowsPositionAndChunkFromTheCentre) {
  // The centre is 50 in blocks and 5 in chunks: x 50.4 gives 0, z 73 gives 23, and chunk (5, 7)
  // gives 0 / 2. The height 12.9 has no centre taken off and loses its fraction.
  EXPECT_EQ(DebugScreen::Text(60.0f, {50.4f, 12.9f, 73.0f}, ChunkCoord(5, 7)),
            std::string(DebugScreen::CREDIT) + "\n60 fps\n\nXYZ: 0 / 12 / 23\nChunk: 0 / 2");
  GameObject* overlay = run.world->debugScreen;
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(overlay->activeSelf());
  run.TapKey(Key::F3);
  ASSERT_TRUE(overlay->activeSelf());
  run.Frames(80);
  const std::string text = overlay->GetComponent<TextLabel>()->text;
  EXPECT_NE(text.find(" fps"), std::string::npos);
  // The same rule on the live character: block 25 reads as 25 - 50 = -25, and chunk 2 as 2 - 5 =
  // -3.
  EXPECT_NE(text.find("XYZ: -25 / "), std::string::npos) << text;
  EXPECT_NE(text.find("Chunk: -3 / -3"), std::string::npos) << text;
  run.TapKey(Key::F3);
  EXPECT_FALSE(overlay->activeSelf());
}

}  // namespace
}  // namespace cw

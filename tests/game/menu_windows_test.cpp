/*
 * Drives the menu's error and selection windows through opening, use and closing in a headless
 * engine, with simulated mouse clicks and a fixed frame time. The fixture turns element paths into
 * screen positions and clip lengths into frame counts, so the tests can look at the exact frame
 * where a window becomes usable or disappears. A window's CanvasGroup is the state they share: the
 * animator sets its alpha and flags, and the buttons take their usability from it. A fake library
 * records which level list a deletion refreshes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "game/error_data.hpp"
#include "game/level_library.hpp"
#include "game/selection_window_animation.hpp"
#include "platform/anim/animator.hpp"
#include "platform/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_layout.hpp"
#include "platform/ui/ui_system.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
const glm::vec2 kScreen(1280.0f, 720.0f);  // the headless screen

// The game's window files in a headless engine, driven frame by frame with the mouse.
class MenuWindowTest : public ::testing::Test {
 protected:
  void frame(const InputFrame& input = {}) { engine.Step(kFrame, input); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // A press and a release over the element's centre: two frames.
  void click(GameObject* root, const char* path) {
    GameObject* element = FindUiElement(root, path);
    // A fatal assertion in a helper leaves only the helper, so after a missing element the calling
    // test still runs on.
    ASSERT_NE(element, nullptr) << path;
    const glm::vec2 at = ScreenRectOf(*element, kScreen).center();
    // The press and the release need a step each, at the same spot, for the button to see a click.
    // Tests that count frames have to allow for these two.
    frame(InputFrame{}.SetMousePosition(at).HoldMouseButton(0));
    frame(InputFrame{}.SetMousePosition(at));
  }
  // Frames of play that reach the end of the state's clip.
  static int framesFor(const Animator& animator, const char* state) {
    // A started frame counts as a whole one: 0.26 s is 15.6 frames and gives 16. The small
    // subtraction absorbs float error, so that 0.25 s, which may come out a hair above 15, does
    // not become 16.
    return static_cast<int>(std::ceil(animator.controller->find(state)->clip->length / kFrame - 1e-3f));
  }
  bool hitsWindow(GameObject* window) {
    // The topmost hit at the screen's centre counts only if its nearest CanvasGroup is the
    // window's own, so another window in front gives false.
    const Graphic* hit = UiSystem::Of(engine).Raycast(kScreen * 0.5f, kScreen);
    return hit && hit->gameObject()->GetComponentInParent<CanvasGroup>(true) == window->GetComponent<CanvasGroup>();
  }
  // Counts the quads of the whole interface, so zero means that nothing is drawn at all, not just
  // that this window is hidden.
  std::size_t quadsDrawn() { return UiSystem::Of(engine).BuildDrawList(kScreen).quads.size(); }

  // Declared before the engine, so the directory exists when the engine is built and is removed
  // only after the engine is gone.
  test::TempDir dir;
  Engine engine{EngineConfig{dir.path(), CUBEWORTH_ASSET_DIR}};
};

TEST_F(MenuWindowTest, TheErrorWindowFadesInBeforeItCanBeUsedAndIsGoneOnceClosed) {
  ErrorData* error = BuildErrorWindow(engine);
  ASSERT_NE(error, nullptr);
  ASSERT_TRUE(error->errorText && error->button);
  GameObject* window = error->gameObject();
  auto* group = window->GetComponent<CanvasGroup>();
  const Animator& animator = *window->GetComponent<Animator>();
  GameObject* panel = FindUiElement(window, "Panel");
  frame();
  EXPECT_EQ(group->alpha, 0.0f);
  EXPECT_FALSE(error->button->interactable);
  EXPECT_FALSE(hitsWindow(window)) << "a hidden window lets pointers through";
  EXPECT_EQ(quadsDrawn(), 0u);

  EXPECT_TRUE(ShowError(engine, "Нет соединения с сервером"));
  EXPECT_EQ(error->errorText->text, "Нет соединения с сервером");
  EXPECT_TRUE(group->blocksRaycasts);
  EXPECT_TRUE(hitsWindow(window)) << "input is caught from the start";
  const int opening = framesFor(animator, WindowStates::Open);
  // This click falls into the opening on purpose and must have no effect. It also uses up the
  // first two frames of the clip.
  click(window, "Panel/Close");
  EXPECT_EQ(animator.currentState(), WindowStates::Open) << "its button waits for the end of the opening";
  EXPECT_LT(panel->transform().localScale().x, 1.0f) << "it grows in";
  float alpha = group->alpha;
  // Counting starts at 3 because of the click's two frames. With an opening of 12 frames the loop
  // runs 3 to 11, and the single frame after it is the twelfth, where the window must become
  // usable.
  for (int played = 3; played < opening; ++played) {
    frame();
    EXPECT_GE(group->alpha, alpha);
    alpha = group->alpha;
    EXPECT_FALSE(group->interactable) << "frame " << played;
    EXPECT_FALSE(error->button->interactable) << "frame " << played;
  }
  frame();
  EXPECT_TRUE(group->interactable);
  EXPECT_TRUE(error->button->interactable);
  EXPECT_EQ(group->alpha, 1.0f);
  EXPECT_EQ(panel->transform().localScale(), glm::vec3(1.0f));

  click(window, "Panel/Close");
  EXPECT_EQ(animator.currentState(), WindowStates::Close);
  EXPECT_FALSE(group->interactable) << "unusable at once";
  EXPECT_FALSE(error->button->interactable);
  EXPECT_TRUE(hitsWindow(window)) << "still catching input while it fades";
  const int closing = framesFor(animator, WindowStates::Close);
  // The click's release frame already belongs to the closing. With a clip of 10 frames that is 1 +
  // 8 here, still faintly visible, and the next frame is the tenth, where it must be gone.
  frames(closing - 2);
  EXPECT_GT(group->alpha, 0.0f);
  EXPECT_LT(panel->transform().localScale().x, 1.0f) << "it shrinks away";
  frame();
  EXPECT_EQ(group->alpha, 0.0f);
  EXPECT_FALSE(group->blocksRaycasts);
  EXPECT_FALSE(hitsWindow(window));
  EXPECT_EQ(quadsDrawn(), 0u);

  // Closed while still opening: never usable, and hidden all the same.
  error->Show("Again");
  // Three frames leave the opening unfinished, so Close has to interrupt it instead of waiting for
  // its end.
  frames(3);
  error->Close();
  // Runs one frame more than the closing clip, testing the button before each, so a brief moment
  // of usability in between would be caught.
  for (int i = 0; i <= closing; ++i) {
    EXPECT_FALSE(error->button->interactable);
    frame();
  }
  EXPECT_EQ(group->alpha, 0.0f);
  EXPECT_FALSE(hitsWindow(window));
}

TEST_F(MenuWindowTest, AnErrorShowsOnlyWhereTheSceneHasAnErrorWindow) {
  // With no window in the scene, ShowError reports false and the caller learns that the message
  // was not shown.
  EXPECT_FALSE(ShowError(engine, "nobody listens"));
  BuildErrorWindow(engine);
  frame();
  EXPECT_TRUE(ShowError(engine, "Имя занято"));
  EXPECT_EQ(engine.FindObjectOfType<ErrorData>()->errorText->text, "Имя занято");
}

// A level list the delete windows refresh.
class FakeLibrary : public Component, public LevelLibrary {
 public:
  // The type is fixed at construction, which lets one class stand for both the created and the
  // downloaded list.
  explicit FakeLibrary(SelectionWindowAnimation::Type kind) : kind(kind) {}
  SelectionWindowAnimation::Type libraryType() const override { return kind; }
  // Only counts the calls, so a test can tell exactly how often a refresh was asked for.
  void Open() override { ++opened; }

  SelectionWindowAnimation::Type kind;
  int opened = 0;
};

TEST_F(MenuWindowTest, ASelectionWindowsButtonsFollowItsGroupAndDeleteRefreshesOnlyItsOwnLibrary) {
  using Type = SelectionWindowAnimation::Type;
  GameObject* libraries = engine.CreateObject("Libraries");
  auto* created = libraries->AddComponent<FakeLibrary>(Type::Creat);
  auto* downloaded = libraries->AddComponent<FakeLibrary>(Type::Download);
  // The window is built for the Download type while both libraries are present, so the type alone
  // decides which one is refreshed.
  SelectionWindowAnimation* window = BuildSelectionWindow(engine, WindowLayouts::DeleteWindow, Type::Download);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->buttons.size(), 2u);
  ASSERT_NE(window->animator, nullptr);
  auto* group = window->gameObject()->GetComponent<CanvasGroup>();
  const auto buttonsUsable = [window](bool usable) {
    for (const Button* b : window->buttons) {
      if (b->interactable != usable) return false;
    }
    return true;
  };
  const std::filesystem::path level = dir.path() / "Tower.txt";
  std::ofstream(level) << "level";
  // Points the window at a real file in the temporary directory, so that the deletion can be
  // checked on disk.
  window->file = level.string();
  frame();
  EXPECT_TRUE(buttonsUsable(false));

  window->Open();
  // Open was called between frames, so the clip's full count is needed here, unlike after a click.
  frames(framesFor(*window->animator, WindowStates::Open));
  EXPECT_TRUE(buttonsUsable(true));

  click(window->gameObject(), WindowParts::DeleteButton);
  EXPECT_FALSE(std::filesystem::exists(level));
  EXPECT_EQ(downloaded->opened, 1);
  EXPECT_EQ(created->opened, 0) << "the created levels' list is not the one the file was in";
  EXPECT_EQ(window->animator->currentState(), WindowStates::Close);
  EXPECT_FALSE(group->interactable);
  EXPECT_TRUE(buttonsUsable(false));

  // The buttons follow the group, whoever sets it (with the animator, which holds its state's
  // flags, switched off).
  window->animator->SetEnabled(false);
  group->interactable = true;
  // The buttons take over the group's flag during a step, so a frame must pass between setting it
  // and checking them.
  frame();
  EXPECT_TRUE(buttonsUsable(true));
  group->interactable = false;
  frame();
  EXPECT_TRUE(buttonsUsable(false));
  // The animator has to run again, since the opening below is played by it.
  window->animator->SetEnabled(true);

  // A file already gone still refreshes the list and closes the window.
  window->Open();
  frames(framesFor(*window->animator, WindowStates::Open));
  // window->file still names the file removed by the click above. The count must nevertheless go
  // from 1 to 2, so a failed removal may not skip the refresh.
  window->Delete();
  EXPECT_EQ(downloaded->opened, 2);
  EXPECT_EQ(window->animator->currentState(), WindowStates::Close);
}

TEST_F(MenuWindowTest, EachSelectionWindowClosesFromItsOwnButton) {
  struct Case {
    const char* layout;
    const char* closeButton;
    std::size_t buttons;
  };
  // Each row pairs a layout with its own closing button and the number of buttons the window must
  // have collected.
  for (const Case& c : {Case{WindowLayouts::LevelActionWindow, WindowParts::CloseButton, 4},
                        Case{WindowLayouts::DeleteWindow, WindowParts::CancelButton, 2}}) {
    SCOPED_TRACE(c.layout);
    SelectionWindowAnimation* window = BuildSelectionWindow(engine, c.layout, SelectionWindowAnimation::Type::Creat);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->buttons.size(), c.buttons);
    window->Open();
    frames(framesFor(*window->animator, WindowStates::Open));
    click(window->gameObject(), c.closeButton);
    EXPECT_EQ(window->animator->currentState(), WindowStates::Close);
    // Removes the window before the next case builds its own, so that a leftover one cannot catch
    // the next click.
    engine.DestroyImmediate(window->gameObject());
  }
}

}  // namespace
}  // namespace cw

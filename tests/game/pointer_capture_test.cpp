/*
 * Checks which presses lock the cursor during play and which leave it free. The fixture loads the
 * play scene and gives the engine a cursor service; button positions come from the laid-out UI at
 * 1280 x 720. Scripted mouse or touch frames then go through the runner, and the tests read the
 * cursor's lock state and the player's rotation.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "app/scenes.hpp"
#include "game/game_manager.hpp"
#include "game/scene_names.hpp"
#include "game/skip_level_button.hpp"
#include "platform/cursor.hpp"
#include "platform/headless_runner.hpp"
#include "platform/ui/onscreen_controls.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_layout.hpp"
#include "support/temp_dir.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

// The play scene on a 1280 x 720 screen with a cursor to capture, as a window gives it.
class PointerCaptureTest : public testing::Test {
 protected:
  void SetUp() override {
    runner = std::make_unique<HeadlessRunner>(EngineConfig{dir.path(), DefaultAssetDirectory()});
    RegisterTemplates(runner->engine());
    RegisterScenes(runner->engine());
    ASSERT_TRUE(runner->LoadScene(SceneNames::Play));
    GameManager* gm = GameManager::Instance(runner->engine());
    gm->loadName = "flat";
    gm->loadCreative = true;
    runner->RunFrames(2);
    world = World::Instance(runner->engine());
    ASSERT_NE(world, nullptr);
    ASSERT_NE(world->player, nullptr);
    // The engine takes ownership of the cursor; the member only borrows it, for as long as the
    // runner lives.
    cursor = runner->engine().SetService<Cursor>(std::make_unique<Cursor>());
  }

  // Runs one frame more than the list holds, and that frame is empty, so a button or finger held
  // in the last entry is released before the caller looks at the result. The list is captured by
  // copy, so the script does not depend on this parameter's lifetime.
  void play(std::vector<InputFrame> frames) {
    runner->SetScript(ScriptedInput([frames](int i) {
      return i < static_cast<int>(frames.size()) ? frames[static_cast<std::size_t>(i)] : InputFrame{};
    }));
    runner->RunFrames(static_cast<int>(frames.size()) + 1, 0.02f);
  }

  // A missing button is reported as a failure but yields (0, 0), since a function that returns a
  // value cannot use the ASSERT macros. The lookups below pass null here instead of checking for
  // themselves.
  static glm::vec2 centreOf(const GameObject* object) {
    if (!object) {
      ADD_FAILURE() << "no such button";
      return {};
    }
    return ScreenRectOf(*object, {1280.0f, 720.0f}).center();
  }
  glm::vec2 jumpButtonCentre() const {
    const auto* controls = runner->engine().FindObjectOfType<OnScreenControls>();
    const VirtualButton* jump = controls ? controls->FindButton("Jump") : nullptr;
    return centreOf(jump ? jump->gameObject() : nullptr);
  }
  glm::vec2 skipButtonCentre() const {
    const auto* skip = runner->engine().FindObjectOfType<SkipLevelButton>();
    return centreOf(skip ? FindUiElement(skip->gameObject(), "Panel/Skip") : nullptr);
  }

  static InputFrame mouseDown(glm::vec2 at) { return InputFrame{}.SetMousePosition(at).HoldMouseButton(0); }

  test::TempDir dir;
  std::unique_ptr<HeadlessRunner> runner;
  World* world = nullptr;
  Cursor* cursor = nullptr;
};

TEST_F(PointerCaptureTest, AMouseClickOffTheButtonsCapturesThePointer) {
  struct Case {
    const char* where;
    glm::vec2 at;
    bool locks;
  };
  for (const Case& c : {Case{"look pad, right half", {1000.0f, 360.0f}, true},
                        Case{"left half", {300.0f, 360.0f}, true},
                        Case{"Jump button", jumpButtonCentre(), false},
                        Case{"skip bar's Skip button", skipButtonCentre(), false}}) {
    SCOPED_TRACE(c.where);
    // The cases share one scene, so a lock left by the case before would hide a press that
    // captures nothing.
    cursor->locked = false;
    // Two frames with the button held and one released at the same spot make a full click without
    // any drag.
    play({mouseDown(c.at), mouseDown(c.at), InputFrame{}.SetMousePosition(c.at)});
    EXPECT_EQ(cursor->locked, c.locks);
  }
}

TEST_F(PointerCaptureTest, AFingerOnTheRightHalfTurnsTheViewWithoutCapturing) {
  const glm::quat before = world->player->transform().rotation();
  // One finger, id 1, slides 60 pixels a frame. The first touch only gives the starting point; the
  // turn comes from the later two.
  play({InputFrame{}.Touch(1, {1000.0f, 360.0f}), InputFrame{}.Touch(1, {1060.0f, 360.0f}),
        InputFrame{}.Touch(1, {1120.0f, 360.0f})});
  EXPECT_FALSE(cursor->locked);
  // The dot product of two unit quaternions is the cosine of half the angle between them, so a
  // value below 0.9999 means a turn of more than about 1.6 degrees.
  EXPECT_LT(glm::dot(before, world->player->transform().rotation()), 0.9999f);
}

}  // namespace
}  // namespace cw

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "app/menu_window.hpp"
#include "app/scenes.hpp"
#include "characters/first_person_controller.hpp"
#include "game/fly_arrow.hpp"
#include "game/game_manager.hpp"
#include "game/level_hud.hpp"
#include "game/option_panel.hpp"
#include "game/pause_menu.hpp"
#include "game/scene_names.hpp"
#include "game/scenery_templates.hpp"
#include "platform/cursor.hpp"
#include "platform/headless_runner.hpp"
#include "platform/input_axes.hpp"
#include "platform/ui/control_bindings.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_layout.hpp"
#include "support/temp_dir.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
const glm::vec2 kScreen(1280.0f, 720.0f);
constexpr int kWindowFrames = 20;  // past the window's opening and closing

// The first built-in level in the play scene, with a pointer to capture as a window gives it,
// the character free to run.
class PauseMenuTest : public testing::Test {
 protected:
  void SetUp() override {
    runner = std::make_unique<HeadlessRunner>(EngineConfig{dir.path(), DefaultAssetDirectory()});
    RegisterTemplates(engine());
    RegisterScenes(engine());
    ASSERT_TRUE(runner->LoadScene(SceneNames::Play));
    GameManager::Instance(engine())->loadName = "level_1";
    cursor = engine().SetService<Cursor>(std::make_unique<Cursor>());
    frames(1);
    world = World::Instance(engine());
    ASSERT_NE(world, nullptr);
    ASSERT_NE(world->player, nullptr);
    character = world->player->GetComponent<FirstPersonController>();
    pause = engine().FindObjectOfType<PauseMenu>();
    hud = engine().FindObjectOfType<LevelHud>();
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(hud, nullptr);
    frames(150);  // the start's freeze is over and the character stands on the ground
    cursor->locked = true;
  }
  Engine& engine() { return runner->engine(); }
  void frames(int n, const InputFrame& input = {}) {
    for (int i = 0; i < n; ++i) engine().Step(kFrame, input);
  }
  void click(const char* path) {
    GameObject* element = FindUiElement(pause->gameObject(), path);
    ASSERT_NE(element, nullptr) << path;
    const glm::vec2 at = ScreenRectOf(*element, kScreen).center();
    frames(1, InputFrame{}.SetMousePosition(at).HoldMouseButton(0));
    frames(1, InputFrame{}.SetMousePosition(at));
  }
  void escape() { frames(1, InputFrame{}.Tap(Key::Escape)); }
  // Keys as the window hands them on: with their axes and the control buttons they stand for.
  static InputFrame keys(std::initializer_list<Key> held) {
    InputFrame frame;
    for (Key k : held) frame.Hold(k);
    ApplyKeyAxes(frame);
    MirrorDesktopControls(frame);
    return frame;
  }
  glm::vec3 position() const { return world->player->transform().position(); }
  std::string deathsShown() const {
    const auto* label = FindUiComponent<TextLabel>(hud->gameObject(), "Bar/Info/Deaths/Count");
    return label ? label->text : "";
  }
  // Below height 10 on a level with that fall rule, the character's own check kills it.
  void die() {
    GameManager::Instance(engine())->notAirDie = true;
    character->Place(glm::vec3(position().x, 5.0f, position().z));
    frames(2);
  }

  test::TempDir dir;
  std::unique_ptr<HeadlessRunner> runner;
  Cursor* cursor = nullptr;
  World* world = nullptr;
  FirstPersonController* character = nullptr;
  PauseMenu* pause = nullptr;
  LevelHud* hud = nullptr;
};

TEST_F(PauseMenuTest, TheBarShowsTheLevelsTitleAndCountsDeathsUntilARestart) {
  const auto* title = FindUiComponent<TextLabel>(hud->gameObject(), "Bar/Info/Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text, "Level1");
  EXPECT_EQ(deathsShown(), "0");
  die();
  die();
  EXPECT_EQ(hud->deaths(), 2);
  EXPECT_EQ(deathsShown(), "2");

  escape();
  frames(kWindowFrames);
  click("Panel/Restart");
  EXPECT_EQ(deathsShown(), "0");
  EXPECT_EQ(title->text, "Level1");
}

// Paused, nothing runs on: the character ignores held keys, arrows hang in the air, and the
// pointer is free; Resume with the mouse captures it again and the level goes on.
TEST_F(PauseMenuTest, EscapeStopsTheLevelAndResumeGoesOn) {
  GameObject* shooter = engine().Instantiate(kArrowShooterTemplate, position() + glm::vec3(0, 3, 6), glm::quat(1, 0, 0, 0));
  ASSERT_NE(shooter, nullptr);
  frames(200);
  FlyArrow* arrow = engine().FindObjectOfType<FlyArrow>();
  ASSERT_NE(arrow, nullptr) << "the shooter fires";

  escape();
  EXPECT_TRUE(pause->paused());
  EXPECT_FALSE(cursor->locked);
  EXPECT_EQ(engine().time().timeScale(), 0.0f);
  const glm::vec3 stood = position();
  const glm::vec3 arrowAt = arrow->transform().position();
  const bool view = character->thirdPersonMode;
  frames(120, keys({Key::W, Key::Space}));
  frames(1, keys({Key::V}));
  EXPECT_EQ(position(), stood);
  ASSERT_TRUE(engine().IsAlive(arrow->gameObject())) << "an arrow's life waits too";
  EXPECT_EQ(arrow->transform().position(), arrowAt);
  EXPECT_EQ(character->thirdPersonMode, view);
  frames(kWindowFrames);
  const auto* group = pause->gameObject()->GetComponent<CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->interactable) << "the panel opened on the frames' own clock";

  click("Panel/Resume");
  EXPECT_FALSE(pause->paused());
  EXPECT_TRUE(cursor->locked);
  EXPECT_EQ(engine().time().timeScale(), 1.0f);
  frames(60, keys({Key::W}));
  EXPECT_GT(glm::distance(position(), stood), 1.0f);
  frames(kWindowFrames);
  EXPECT_FALSE(group->blocksRaycasts) << "the closed panel lets clicks through to the level";
}

// A finger leaves the pointer as it was; Escape pauses and resumes alike.
TEST_F(PauseMenuTest, ThePauseButtonAndEscapeToggleAndAFingerLeavesThePointerFree) {
  cursor->locked = false;
  GameObject* button = FindUiElement(hud->gameObject(), "Bar/Pause");
  ASSERT_NE(button, nullptr);
  frames(1, InputFrame{}.TapTouch(3, ScreenRectOf(*button, kScreen).center()));
  ASSERT_TRUE(pause->paused());
  frames(kWindowFrames);
  GameObject* resume = FindUiElement(pause->gameObject(), "Panel/Resume");
  frames(1, InputFrame{}.TapTouch(4, ScreenRectOf(*resume, kScreen).center()));
  EXPECT_FALSE(pause->paused());
  EXPECT_FALSE(cursor->locked);

  escape();
  EXPECT_TRUE(pause->paused());
  escape();
  EXPECT_FALSE(pause->paused());
  EXPECT_TRUE(cursor->locked);
}

TEST_F(PauseMenuTest, BackToCheckpointPutsTheCharacterThereAndPlaysOn) {
  world->checkPointSpawn = world->spawnPosition + glm::vec3(0, 0, 4);
  frames(60, keys({Key::A}));
  escape();
  frames(kWindowFrames);
  click("Panel/Checkpoint");
  EXPECT_FALSE(pause->paused());
  EXPECT_EQ(engine().time().timeScale(), 1.0f);
  EXPECT_LT(glm::distance(position(), world->checkPointSpawn), 0.5f);
}

// Options open over the panel and close again while the level stands still.
TEST_F(PauseMenuTest, OptionsOpenOverThePanelAndCloseWhilePaused) {
  escape();
  frames(kWindowFrames);
  click("Panel/Options");
  auto* options = engine().FindObjectOfType<OptionPanel>();
  ASSERT_NE(options, nullptr);
  auto* window = options->gameObject()->GetComponent<MenuWindow>();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isOpen());
  EXPECT_GT(options->gameObject()->GetComponent<Canvas>()->sortOrder, pause->gameObject()->GetComponent<Canvas>()->sortOrder);
  frames(kWindowFrames);
  GameObject* close = FindUiElement(options->gameObject(), "Panel/Buttons/Close");
  ASSERT_NE(close, nullptr);
  const glm::vec2 at = ScreenRectOf(*close, kScreen).center();
  frames(1, InputFrame{}.SetMousePosition(at).HoldMouseButton(0));
  frames(1, InputFrame{}.SetMousePosition(at));
  frames(kWindowFrames);
  EXPECT_FALSE(options->gameObject()->activeSelf()) << "the closing finished with game time stopped";
  EXPECT_TRUE(pause->paused());
}

// The finish window already stops the level; a pause over it would fight it for the pointer.
TEST_F(PauseMenuTest, NoPauseOverTheFinishWindow) {
  ASSERT_NE(world->finishScreen, nullptr);
  world->finishScreen->SetActive(true);
  escape();
  EXPECT_FALSE(pause->paused());
  EXPECT_EQ(engine().time().timeScale(), 1.0f);
}

}  // namespace
}  // namespace cw

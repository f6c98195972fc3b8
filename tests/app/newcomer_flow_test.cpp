#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main_menu_names.hpp"
#include "app/scenes.hpp"
#include "characters/first_person_controller.hpp"
#include "game/character_model.hpp"
#include "game/game_manager.hpp"
#include "game/option_panel.hpp"
#include "game/pref_keys.hpp"
#include "game/scene_names.hpp"
#include "platform/headless_runner.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_layout.hpp"
#include "support/temp_dir.hpp"
#include "world/object_names.hpp"
#include "world/world.hpp"
#include "world/world_data.hpp"

namespace cw {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
const glm::vec2 kScreen(1280.0f, 720.0f);
constexpr int kWindowFrames = 20;

// A first run on a fresh device, as a newcomer plays it, with the mouse through the real scenes:
// the start-up scene gives way to the menu; level 1 is played and finished for coins; "Next
// level" goes on; the menu then shows level 2 open; the coins buy a skin, which the character
// wears in the next level; the options are saved and are there after a restart.
class NewcomerFlowTest : public testing::Test {
 protected:
  void start() {
    runner = std::make_unique<HeadlessRunner>(EngineConfig{dir.path(), DefaultAssetDirectory()});
    RegisterTemplates(engine());
    RegisterScenes(engine());
    ASSERT_TRUE(engine().scenes().LoadScene(0));
  }
  Engine& engine() { return runner->engine(); }
  void frames(int n, const InputFrame& input = {}) {
    for (int i = 0; i < n; ++i) engine().Step(kFrame, input);
  }
  void click(GameObject* element) {
    ASSERT_NE(element, nullptr);
    ASSERT_TRUE(element->activeInHierarchy()) << element->name();
    const glm::vec2 at = ScreenRectOf(*element, kScreen).center();
    frames(1, InputFrame{}.SetMousePosition(at).HoldMouseButton(0));
    frames(1, InputFrame{}.SetMousePosition(at));
  }
  void click(const char* window, const char* path) { click(FindUiElement(engine().Find(window), path)); }
  GameObject* levelButton(int i) {
    GameObject* grid = FindUiElement(engine().Find(MainMenuWindows::LevelSelect), MainMenuParts::LevelGrid);
    return grid ? grid->GetChild(i) : nullptr;
  }
  const std::string& activeScene() { return engine().scenes().activeSceneName(); }
  FirstPersonController* character() {
    World* world = World::Instance(engine());
    return world && world->player ? world->player->GetComponent<FirstPersonController>() : nullptr;
  }
  // Carries the character onto the finish and waits for the window.
  void reachTheFinish() {
    GameObject* finish = engine().FindWithTag(Tags::Finish);
    ASSERT_NE(finish, nullptr);
    FirstPersonController* fpc = character();
    ASSERT_NE(fpc, nullptr);
    fpc->transform().SetPosition(finish->transform().position() + glm::vec3(0.0f, 1.0f, 0.0f));
    for (int i = 0; i < 30 && !fpc->finishScreen->activeSelf(); ++i) frames(1);
    ASSERT_TRUE(fpc->finishScreen->activeSelf());
    frames(1);
  }
  void playLevel(int index) {
    click(MainMenuWindows::Main, MainMenuParts::PlayButton);
    frames(kWindowFrames);
    click(levelButton(index));
    frames(3);
    ASSERT_EQ(activeScene(), SceneNames::Play);
    frames(2);
  }
  GameManager* gm() { return GameManager::Instance(engine()); }

  test::TempDir dir;
  std::unique_ptr<HeadlessRunner> runner;
};

TEST_F(NewcomerFlowTest, FromTheMenuThroughTwoLevelsTheShopAndTheOptions) {
  start();
  frames(60);
  ASSERT_EQ(activeScene(), SceneNames::MainMenu) << "the start-up scene gives way within a second";

  // A first start asks for a nickname with a proposal; the newcomer keeps it.
  frames(kWindowFrames);
  click("NicknameWindow", "Panel/Buttons/Save");
  frames(kWindowFrames);
  const std::string nick = engine().prefs().GetString(PrefKeys::Name);
  EXPECT_EQ(nick.rfind("PRO_", 0), 0u) << nick;
  EXPECT_EQ(gm()->loginPlayer, nick);
  EXPECT_EQ(FindUiComponent<TextLabel>(engine().Find(MainMenuWindows::Main), "Nickname/Label")->text, nick);

  playLevel(0);
  EXPECT_EQ(World::Instance(engine())->worldData->worldName, "level_1");
  reachTheFinish();
  GameObject* window = character()->finishScreen;
  const int earned = gm()->cash;
  EXPECT_GT(earned, 0);
  EXPECT_EQ(FindUiComponent<TextLabel>(window, "Panel/Money/Coins")->text, "+" + std::to_string(earned));

  click(FindUiElement(window, "Panel/Buttons/Next"));
  EXPECT_EQ(World::Instance(engine())->worldData->worldName, "level_2");
  EXPECT_FALSE(window->activeSelf());
  frames(2);
  reachTheFinish();
  click(FindUiElement(character()->finishScreen, "Panel/Buttons/Menu"));
  for (int i = 0; i < 5 && activeScene() != SceneNames::MainMenu; ++i) frames(1);
  ASSERT_EQ(activeScene(), SceneNames::MainMenu);
  frames(1);
  click(MainMenuWindows::Main, MainMenuParts::PlayButton);
  frames(kWindowFrames);
  EXPECT_TRUE(levelButton(1)->GetComponent<Button>()->interactable) << "level 2 is open now";
  click(MainMenuWindows::LevelSelect, MainMenuParts::BackButton);
  frames(kWindowFrames);

  // The coins of two levels buy the Ranger (skin 1), which is then chosen.
  ASSERT_GE(gm()->cash, SkinPrices(*LoadCharacterModel(engine().assets()))[1]);
  click(MainMenuWindows::Main, MainMenuParts::ShopButton);
  frames(kWindowFrames);
  GameObject* slots = FindUiElement(engine().Find(MainMenuWindows::Shop), MainMenuParts::ShopSlots);
  click(slots->GetChild(1));
  click(slots->GetChild(1));
  click(MainMenuWindows::Shop, MainMenuParts::BuyButton);
  click(MainMenuWindows::Shop, MainMenuParts::SelectButton);
  EXPECT_EQ(gm()->setSkinIndex, 1);
  click(MainMenuWindows::Shop, MainMenuParts::BackButton);
  frames(kWindowFrames);

  // The options: a quieter game and a slower look, saved.
  click(MainMenuWindows::Main, MainMenuParts::OptionsButton);
  frames(kWindowFrames);
  auto* options = engine().Find(MainMenuWindows::Options)->GetComponent<OptionPanel>();
  options->Sound->SetValue(0.4f);
  options->Sensitivity->SetValue(0.25f);
  click(MainMenuWindows::Options, MainMenuParts::SaveButton);
  click(MainMenuWindows::Options, MainMenuParts::CloseButton);
  frames(kWindowFrames);

  playLevel(2);
  EXPECT_EQ(ShownSkin(character()->body), 1) << "the character wears the new skin";

  // The game is closed and started again.
  runner.reset();
  start();
  frames(60);
  ASSERT_EQ(activeScene(), SceneNames::MainMenu);
  EXPECT_FLOAT_EQ(gm()->settings.soundValue, 0.4f);
  EXPECT_FLOAT_EQ(gm()->settings.mouseSensitivity, 2.5f);
  EXPECT_EQ(gm()->setSkinIndex, 1);
}

}  // namespace
}  // namespace cw

/*
 * Drives the main menu scene in a headless engine and checks what its windows show, store and
 * start. Preferences are written before the scene is opened, so that it builds itself from them;
 * the tests then click through the menu with simulated mouse frames and read the result from the
 * components, the game manager and the preferences. Window animations need frames to pass, so a
 * test steps past them before it uses a window that has just been opened. The fixture owns the
 * data folder and the engine, so each test starts with fresh preferences.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "app/main_menu_names.hpp"
#include "app/menu_window.hpp"
#include "app/scenes.hpp"
#include "game/character_model.hpp"
#include "game/game_manager.hpp"
#include "game/level_screen.hpp"
#include "game/level_slots_script.hpp"
#include "game/main_menu_pers.hpp"
#include "game/option_panel.hpp"
#include "game/pref_keys.hpp"
#include "game/scene_names.hpp"
#include "game/turntable.hpp"
#include "platform/headless_runner.hpp"
#include "platform/log.hpp"
#include "platform/render/render_system.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_layout.hpp"
#include "platform/ui/ui_theme.hpp"
#include "shop/shop.hpp"
#include "storage/level_folders.hpp"
#include "support/temp_dir.hpp"
#include "world/object_names.hpp"

namespace cw {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Clicks are worked out in this space, so it has to match the runner's screen or they would land
// beside their elements.
const glm::vec2 kScreen(1280.0f, 720.0f);  // the headless screen
// 20 frames at 1/60 s are 0.33 s; the opening takes 15 frames and the closing 11.
constexpr int kWindowFrames = 20;           // past the 0.25 s opening and the 0.18 s closing

// Notes that its object was shown, for a panel whose scene is gone before the test looks.
class ShownWatch : public Component {
 public:
  // The flag must outlive the component. It is null until the test sets it after AddComponent, so
  // an OnEnable that comes before that is skipped.
  bool* shown = nullptr;

 protected:
  void OnEnable() override {
    if (shown) *shown = true;
  }
};

// The real "MainMenu" scene in a headless engine, driven with the mouse.
class MainMenuTest : public testing::Test {
 protected:
  MainMenuTest() : runner(EngineConfig{dir.path(), DefaultAssetDirectory()}) {
    RegisterTemplates(engine());
    RegisterScenes(engine());
    // A player who has a nickname: the nickname window stays closed.
    engine().prefs().SetString(PrefKeys::Name, "Tester");
  }
  Engine& engine() { return runner.engine(); }
  void open() {
    // A failed ASSERT in this helper leaves only the helper, and the test goes on. Opening again
    // loads the scene anew, which lets a test change preferences in between.
    ASSERT_TRUE(runner.LoadScene(SceneNames::MainMenu));
    frames(1);
  }
  void frames(int n, const InputFrame& input = {}) {
    for (int i = 0; i < n; ++i) engine().Step(kFrame, input);
  }
  // A press and a release over the element's centre.
  void click(GameObject* element) {
    ASSERT_NE(element, nullptr);
    // The press and the release are separate steps at the same point, so a click moves the game on
    // by two frames. Nothing here checks that the element is visible; the caller has to open its
    // window first.
    const glm::vec2 at = ScreenRectOf(*element, kScreen).center();
    frames(1, InputFrame{}.SetMousePosition(at).HoldMouseButton(0));
    frames(1, InputFrame{}.SetMousePosition(at));
  }
  void click(const char* window, const char* path) { click(engine().Find(window), path); }
  void click(GameObject* window, const char* path) { click(FindUiElement(window, path)); }
  GameObject* levelButton(int i) {
    GameObject* grid = FindUiElement(engine().Find(MainMenuWindows::LevelSelect), MainMenuParts::LevelGrid);
    // A missing grid gives null, which click() reports as a failure.
    return grid ? grid->GetChild(i) : nullptr;
  }
  GameManager* gm() { return GameManager::Instance(engine()); }
  // Hidden objects are found through their parent.
  GameObject* shopFigure() { return engine().Find(MainMenuObjects::Stage)->FindChild(MainMenuObjects::ShopFigure); }

  // Declared before the runner because members are built in this order and destroyed in reverse:
  // the folder exists before the engine gets its path and outlives it.
  test::TempDir dir;
  HeadlessRunner runner;
};

TEST_F(MainMenuTest, BuildsEveryWindowAndTheStageWithoutLayoutErrors) {
  // The capture must be in place before open(), as layout errors are logged while the scene is
  // built.
  LogCapture log;
  open();
  for (const std::string& line : log.lines()) EXPECT_EQ(line.find("UI layout"), std::string::npos) << line;
  for (const char* window : {MainMenuWindows::Main, MainMenuWindows::LevelSelect, MainMenuWindows::Shop, MainMenuWindows::Options, "ErrorWindow"}) {
    EXPECT_NE(engine().Find(window), nullptr) << window;
  }
  GameObject* panel = engine().Find(MainMenuWindows::Main);
  EXPECT_NE(FindUiComponent<Button>(panel, MainMenuParts::OnlineButton), nullptr) << "the race lobby's button";
  EXPECT_NE(engine().Find(ObjectNames::MainCamera), nullptr);
  GameObject* figure = engine().Find(MainMenuObjects::MenuFigure);
  ASSERT_NE(figure, nullptr);
  EXPECT_NE(figure->GetComponent<Turntable>(), nullptr);
  auto* pers = figure->GetComponent<MainMenuPers>();
  ASSERT_NE(pers, nullptr);
  ASSERT_NE(pers->skinsDisplay, nullptr);
  EXPECT_EQ(pers->skinsDisplay->name(), CHARACTER_BODY);

  auto* shop = engine().Find(MainMenuWindows::Shop)->GetComponent<Shop>();
  ASSERT_NE(shop, nullptr);
  // The count comes from the model itself, so adding a skin changes both sides of the checks
  // below.
  const int skins = static_cast<int>(LoadCharacterModel(engine().assets())->skins.size());
  EXPECT_EQ(shop->slotsPanel->childCount(), skins);
  EXPECT_EQ(shop->skinsDisplay->childCount(), skins) << "the preview is a figure of every skin";
  EXPECT_EQ(FindUiComponent<TextLabel>(shop->slotsPanel->GetChild(1), "PriceTag/Price")->text,
            std::to_string(shop->priceList[1]));
  auto* options = engine().Find(MainMenuWindows::Options)->GetComponent<OptionPanel>();
  ASSERT_NE(options, nullptr);
  EXPECT_TRUE(options->Sound && options->Sensitivity);
  EXPECT_EQ(FindUiElement(engine().Find(MainMenuWindows::Options), MainMenuParts::QualityButtons)->childCount(),
            static_cast<int>(RenderSystem::Of(engine()).quality().names().size()));
}

TEST_F(MainMenuTest, LevelsPastTheProgressAreGreyLockedAndCannotBePressed) {
  struct Case {
    std::optional<int> progress;
    int lastOpen;
  };
  // The case without progress has to come first: both share one set of preferences, and LastID
  // stays stored once it is set.
  for (const Case c : {Case{std::nullopt, 0}, Case{3, 3}}) {
    SCOPED_TRACE(c.progress ? "progress " + std::to_string(*c.progress) : "no progress");
    if (c.progress) engine().prefs().SetInt(PrefKeys::LastID, *c.progress);
    open();
    const glm::vec4 grey = *UiTheme::Of(engine()).color("lockGrey");
    auto* screen = engine().Find(MainMenuWindows::LevelSelect)->GetComponent<LevelScreen>();
    const std::vector<std::string> names = engine().assets().List(LevelFolders::BuiltIn);
    // The loop below runs over the level files, so a differing number of slots must end the test
    // before a button is missing.
    ASSERT_EQ(screen->levelSlots.size(), names.size());
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
      GameObject* button = levelButton(i);
      // Progress is the index of the last open level: 3 opens the buttons 0 to 3, and with nothing
      // stored only button 0 is open.
      const bool open = i <= c.lastOpen;
      EXPECT_EQ(button->GetComponent<Button>()->interactable, open) << i;
      EXPECT_EQ(FindUiElement(button, MainMenuParts::LevelLock)->activeSelf(), !open) << i;
      EXPECT_EQ(button->GetComponent<UiImage>()->color, open ? glm::vec4(1.0f) : grey) << i;
      EXPECT_EQ(button->GetChild(0)->GetComponent<TextLabel>()->text, "Level" + std::to_string(i + 1));
    }
  }
}

TEST_F(MainMenuTest, ALevelButtonShowsItsBestTimeUnderTheTitle) {
  // Times are stored in whole hundredths of a second, so 4217 is shown as 42.17 and 754 as 7.54.
  engine().prefs().SetInt(PrefKeys::BestTime("level_2"), 4217);
  engine().prefs().SetInt(PrefKeys::BestTime("level_3"), 754);
  open();
  // Buttons count from 0 and level names from 1, so level_2 is entry 1. The first and last entries
  // have no stored time and show an empty text.
  const char* shown[] = {"", "42.17", "7.54", ""};
  for (int i = 0; i < 4; ++i) {
    GameObject* button = levelButton(i);
    ASSERT_NE(button, nullptr);
    auto* best = FindUiComponent<TextLabel>(button, "Best");
    ASSERT_NE(best, nullptr) << i;
    EXPECT_EQ(best->text, shown[i]) << i;
    const UiRect title = ScreenRectOf(*FindUiElement(button, "Title"), kScreen);
    // The y axis points up here: the top of the time may reach the bottom of the title, with half
    // a pixel for rounding.
    EXPECT_LE(ScreenRectOf(*best->gameObject(), kScreen).max.y, title.min.y + 0.5f) << "under the title";
  }
}

TEST_F(MainMenuTest, TheGhostSwitchTurnsTheGhostOffAndSaveKeepsIt) {
  open();
  GameObject* window = engine().Find(MainMenuWindows::Options);
  auto* options = window->GetComponent<OptionPanel>();
  ASSERT_NE(options->Ghost, nullptr);
  click(MainMenuWindows::Main, MainMenuParts::OptionsButton);
  frames(kWindowFrames);
  EXPECT_TRUE(options->Ghost->isOn()) << "on for a newcomer";
  click(window, MainMenuParts::GhostToggle);
  EXPECT_FALSE(options->Ghost->isOn());
  EXPECT_FALSE(gm()->settings.ghost);
  EXPECT_FALSE(engine().prefs().HasKey(PrefKeys::Ghost)) << "nothing is stored before Save";
  click(window, MainMenuParts::SaveButton);
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(engine().prefs().GetInt(PrefKeys::Ghost, -1), 0);
}

TEST_F(MainMenuTest, PressingALevelThroughTheMenuLoadsThePlaySceneOnIt) {
  // Progress 3 leaves button 5 locked and button 1 open, the two that are pressed below.
  engine().prefs().SetInt(PrefKeys::LastID, 3);
  open();
  // Set by hand so that the check after the click proves the button clears them; they might be
  // false anyway otherwise.
  gm()->loadDownloadCreative = gm()->creativeMode = true;  // as after a downloaded level
  bool loadingShown = false;
  // The loading panel goes away with the menu scene, so the watch writes to a local variable that
  // can still be read afterwards.
  FindUiElement(engine().Find(MainMenuWindows::LevelSelect), MainMenuParts::Loading)
      ->AddComponent<ShownWatch>()->shown = &loadingShown;
  click(MainMenuWindows::Main, MainMenuParts::PlayButton);
  frames(kWindowFrames);
  click(levelButton(5));
  EXPECT_EQ(gm()->loadName, "") << "a locked level does nothing";
  click(levelButton(1));
  EXPECT_EQ(gm()->loadName, "level_2");
  // The ID counts from 0, so level_2 has 1.
  EXPECT_EQ(gm()->ID, 1);
  EXPECT_FALSE(gm()->loadCreative || gm()->loadDownloadCreative || gm()->creativeMode || gm()->Terrain);
  EXPECT_TRUE(loadingShown);
  frames(3);
  EXPECT_EQ(engine().scenes().activeSceneName(), SceneNames::Play);
  // The choice has to survive the change of scene, since it names the level to play.
  EXPECT_EQ(gm()->loadName, "level_2");
}

TEST_F(MainMenuTest, TheShopPreviewsBuysAndSelectsThroughItsButtons) {
  // 40 coins pay for skin 1 at 15 but not for skin 2 at 45, so one purse covers both outcomes.
  engine().prefs().SetInt(PrefKeys::Coins, 40);
  open();
  GameObject* window = engine().Find(MainMenuWindows::Shop);
  auto* shop = window->GetComponent<Shop>();
  GameObject* menuBody = engine().Find(MainMenuObjects::MenuFigure)->GetComponent<MainMenuPers>()->skinsDisplay;
  GameObject* bar = shop->actionBar;
  const auto slot = [&](int i) { return shop->slotsPanel->GetChild(i); };
  // The prices are pinned first because the sums below rest on them; a changed price list stops
  // the test here.
  ASSERT_EQ(shop->priceList[1], 15);
  ASSERT_EQ(shop->priceList[2], 45);

  click(MainMenuWindows::Main, MainMenuParts::ShopButton);
  frames(kWindowFrames);
  EXPECT_TRUE(shopFigure()->activeSelf());
  click(slot(2));
  EXPECT_EQ(ShownSkin(shop->skinsDisplay), 2) << "a first tap previews";
  EXPECT_FALSE(bar->activeSelf());
  // The same slot is clicked twice: the first click changes the preview alone, the second brings
  // up the action bar.
  click(slot(2));
  ASSERT_TRUE(bar->activeSelf()) << "a second tap decides";
  EXPECT_TRUE(bar->FindChild("Buy")->activeSelf());
  EXPECT_FALSE(bar->FindChild("Select")->activeSelf());
  click(window, MainMenuParts::BuyButton);
  EXPECT_EQ(gm()->cash, 40) << "45 coins are too many";
  click(window, MainMenuParts::CancelButton);
  EXPECT_FALSE(bar->activeSelf());

  click(slot(1));
  click(slot(1));
  click(window, MainMenuParts::BuyButton);
  // 40 - 15 = 25. The purchase is stored at once, with no Save step as in the options.
  EXPECT_EQ(gm()->cash, 25);
  EXPECT_EQ(engine().prefs().GetInt(PrefKeys::NumbSkin), 1);
  EXPECT_EQ(engine().prefs().GetInt(PrefKeys::Skin(1)), 1);
  EXPECT_FALSE(slot(1)->GetChild(0)->activeSelf()) << "its price tag goes";
  EXPECT_TRUE(bar->FindChild("Select")->activeSelf());
  EXPECT_EQ(gm()->setSkinIndex, 0) << "buying does not select";
  // One more step passes before the label is read, so that it can take over the new amount.
  frames(1);
  EXPECT_EQ(FindUiComponent<TextLabel>(engine().Find(MainMenuWindows::Main), MainMenuParts::CoinsAmount)->text, "25");

  click(window, MainMenuParts::SelectButton);
  EXPECT_EQ(gm()->setSkinIndex, 1);
  EXPECT_EQ(engine().prefs().GetInt(PrefKeys::SkinSelect), 1);
  frames(1);
  EXPECT_EQ(ShownSkin(menuBody), 1) << "the menu figure follows the next frame";

  click(window, MainMenuParts::BackButton);
  frames(kWindowFrames);
  EXPECT_FALSE(shopFigure()->activeSelf());
  EXPECT_TRUE(menuBody->activeSelf());
}

TEST_F(MainMenuTest, OptionsChangeAtOnceAndOnlySaveThroughSave) {
  open();
  GameObject* window = engine().Find(MainMenuWindows::Options);
  auto* options = window->GetComponent<OptionPanel>();
  click(MainMenuWindows::Main, MainMenuParts::OptionsButton);
  frames(kWindowFrames);
  // The slider runs from 0 to 1 and the sensitivity is ten times its value.
  EXPECT_FLOAT_EQ(options->Sensitivity->value(), gm()->settings.mouseSensitivity / 10.0f);
  // A press at 35% along the slider's track.
  const UiRect track = ScreenRectOf(*options->Sensitivity->gameObject(), kScreen);
  // A press at 0.35 of the track therefore gives 3.5. The tolerance of 0.05 below is half a
  // percent of the track's length.
  const glm::vec2 at(track.min.x + 0.35f * track.size().x, track.center().y);
  frames(1, InputFrame{}.SetMousePosition(at).HoldMouseButton(0));
  frames(1, InputFrame{}.SetMousePosition(at));
  EXPECT_NEAR(gm()->settings.mouseSensitivity, 3.5f, 0.05f);
  click(FindUiElement(window, MainMenuParts::QualityButtons)->GetChild(0));
  EXPECT_EQ(gm()->settings.qualityLevel, 0);
  // The setting and the renderer are checked apart, as the choice has to reach both without Save.
  EXPECT_EQ(RenderSystem::Of(engine()).quality().GetQualityLevel(), 0);
  // The stored value, or the default for a missing key, has to lie more than 1 away from the 3.5
  // just chosen.
  EXPECT_GT(std::abs(engine().prefs().GetFloat(PrefKeys::Sens) - 3.5f), 1.0f) << "nothing is stored before Save";

  click(window, MainMenuParts::SaveButton);
  EXPECT_NEAR(engine().prefs().GetFloat(PrefKeys::Sens), 3.5f, 0.05f);
  // Level 0 is a real choice, so the fallback is -1 to show that the key was written.
  EXPECT_EQ(engine().prefs().GetInt(PrefKeys::Qual, -1), 0);
  EXPECT_TRUE(window->activeSelf()) << "Save leaves the panel open";

  click(window, MainMenuParts::CloseButton);
  EXPECT_TRUE(window->activeSelf()) << "it plays its closing first";
  // The window is hidden only once its closing animation has run, so the frames have to pass
  // before it is checked and opened again.
  frames(kWindowFrames);
  EXPECT_FALSE(window->activeSelf());
  click(MainMenuWindows::Main, MainMenuParts::OptionsButton);
  EXPECT_TRUE(window->activeSelf()) << "and opens again";
}

}  // namespace
}  // namespace cw

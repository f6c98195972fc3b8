/*
 * Tests the options panel against the game manager's settings, the sound device, the renderer and
 * the stored values, and the menu figure against the selected skin. open() plays the part of an
 * app start: it replaces the engine but keeps the data directory, so whatever survives a second
 * call must have been saved. Slider and toggle changes are followed by a direct call to the
 * panel's handler, which carries the value into the settings.
 */
#include <gtest/gtest.h>

#include "game/game_manager.hpp"
#include "game/main_menu_pers.hpp"
#include "game/option_panel.hpp"
#include "platform/audio/audio_device.hpp"
#include "platform/engine.hpp"
#include "platform/render/render_system.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/toggle.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

class OptionPanelTest : public testing::Test {
 protected:
  void open() {
    engine.reset();  // the last run ends before the next one reads the store
    // The manager, options and widget pointers from the previous engine are dead after the reset.
    // The lines below renew them, so tests must not keep copies across open().
    engine = std::make_unique<Engine>(EngineConfig{data.path(), assets.path()});
    manager = engine->CreateObject("GameManager")->AddComponent<GameManager>();
    GameObject* panel = engine->CreateObject("Options");
    options = panel->AddComponent<OptionPanel>();
    // The widgets are attached by hand before the first step, after which they must show the
    // settings.
    options->Sound = engine->CreateObject("Sound", panel)->AddComponent<Slider>();
    options->Sensitivity = engine->CreateObject("Sensitivity", panel)->AddComponent<Slider>();
    options->Ghost = engine->CreateObject("Ghost", panel)->AddComponent<Toggle>();
    engine->Step(0.02f);
  }
  void slide(Slider* slider, float value) {
    slider->SetValue(value);
    // Setting the value is not relied on to notify the panel, so the matching handler is called
    // here.
    if (slider == options->Sound) options->SetSoundLevel();
    if (slider == options->Sensitivity) options->SetSensitivity();
  }

  // Shared by the engines of one test, which is what makes a restart visible. It is declared
  // before the engine and so outlives it.
  test::TempDir data;
  test::TempDir assets;
  std::unique_ptr<Engine> engine;
  GameManager* manager = nullptr;
  OptionPanel* options = nullptr;
};

TEST_F(OptionPanelTest, SlidersShowTheSettingsAndChangeThemAtOnce) {
  open();
  // The slider shows a tenth of the sensitivity: 0.8 stands for 8.0, and moving it to 0.35 sets
  // 3.5.
  EXPECT_FLOAT_EQ(options->Sensitivity->value(), 0.8f);
  EXPECT_FLOAT_EQ(options->Sound->value(), 1.0f);
  slide(options->Sensitivity, 0.35f);
  slide(options->Sound, 0.5f);
  EXPECT_FLOAT_EQ(manager->settings.mouseSensitivity, 3.5f);
  EXPECT_FLOAT_EQ(manager->settings.soundValue, 0.5f);
  EXPECT_FLOAT_EQ(Audio(*engine).masterVolume(), 0.5f) << "the sound device plays at the new volume";

  options->SetGraphics(1);
  EXPECT_EQ(manager->settings.qualityLevel, 1);
  EXPECT_EQ(RenderSystem::Of(*engine).quality().GetQualityLevel(), 1);
  options->SetGraphics(99);
  EXPECT_EQ(manager->settings.qualityLevel, 1) << "no such preset";
}

TEST_F(OptionPanelTest, OnlyTheSaveButtonKeepsTheValuesAfterARestart) {
  struct Case {
    int button;
    float sensitivityAfterRestart;
    bool panelShown;
  };
  // Button 1 closes without saving, button 0 saves and leaves the panel open. The order matters
  // because both cases use one data directory: had the saving case come first, its switched-off
  // ghost would break the next case's opening check.
  for (const Case& c : {Case{1, 8.0f, false}, Case{0, 3.5f, true}}) {
    open();
    EXPECT_TRUE(options->Ghost->isOn()) << "the ghost is on until switched off";
    slide(options->Sensitivity, 0.35f);
    options->Ghost->SetIsOn(false);
    options->SetGhost();
    options->CloseOption(c.button);
    EXPECT_EQ(options->gameObject()->activeSelf(), c.panelShown) << c.button;
    EXPECT_FLOAT_EQ(manager->settings.mouseSensitivity, 3.5f) << "kept for this run";
    EXPECT_FALSE(manager->settings.ghost) << "kept for this run";
    open();  // the app starts again on the same data directory
    EXPECT_FLOAT_EQ(manager->settings.mouseSensitivity, c.sensitivityAfterRestart) << c.button;
    // The ghost was switched off in both cases, so it is back on only after button 1, where
    // nothing was stored.
    EXPECT_EQ(manager->settings.ghost, c.button != 0) << c.button;
    EXPECT_EQ(options->Ghost->isOn(), c.button != 0) << c.button;
  }
  // The sound slider was never moved here, so saving the other values must leave the volume at its
  // full default.
  EXPECT_FLOAT_EQ(Audio(*engine).masterVolume(), 1.0f);
}

TEST_F(OptionPanelTest, TheMenuFigureFollowsTheSelectedSkinNextFrame) {
  open();
  GameObject* figure = engine->CreateObject("Figure");
  auto* pers = figure->AddComponent<MainMenuPers>();
  pers->skinsDisplay = engine->CreateObject("Skins", figure);
  // Three skins with only the first one shown, so valid indices are 0 to 2 and the 7 used later
  // lies outside.
  for (int i = 0; i < 3; ++i) engine->CreateObject("Skin", pers->skinsDisplay)->SetActive(i == 0);
  manager->setSkinIndex = 2;
  engine->Step(0.02f);
  EXPECT_FALSE(pers->skinsDisplay->GetChild(0)->activeSelf());
  EXPECT_TRUE(pers->skinsDisplay->GetChild(2)->activeSelf());
  manager->setSkinIndex = 7;
  engine->Step(0.02f);
  EXPECT_TRUE(pers->skinsDisplay->GetChild(2)->activeSelf()) << "no such skin: dressed as before";
}

}  // namespace
}  // namespace cw

/*
 * Checks how a GameManager starts up from the preference store and the asset manifest, how a
 * second one gives way, and how GamePlay titles a level from the manager's fields. Tests write
 * preferences first if they need them, then build an engine on the same folders, add a manager and
 * set its fields. The first Step then runs the startup whose results the assertions read.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "game/game_manager.hpp"
#include "game/game_play.hpp"
#include "game/pref_keys.hpp"
#include "platform/engine.hpp"
#include "platform/ui/text_label.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

// A data directory and an asset folder of our own, so the built-in level list is known.
class GameManagerTest : public testing::Test {
 protected:
  GameManagerTest() {
    std::filesystem::create_directories(assets.path() / "S-FgT4459");
    // The order here is the order of level IDs. The temporary stream closes at the end of the
    // statement, so the manifest is complete before an engine is built.
    std::ofstream(assets.path() / "S-FgT4459" / "manifest.json")
        << R"(["level_1.txt", "level_2.txt", "level_9.txt", "level_10.txt"])";
  }

  std::unique_ptr<Engine> makeEngine() {
    return std::make_unique<Engine>(EngineConfig{data.path(), assets.path()});
  }

  GameManager* addManager(Engine& engine, const std::string& loadName = "") {
    GameObject* obj = engine.CreateObject("GameManager");
    auto* gm = obj->AddComponent<GameManager>();
    // Set after AddComponent but before the first Step, which is when the manager looks the name
    // up.
    gm->loadName = loadName;
    return gm;
  }

  test::TempDir data;
  test::TempDir assets;
};

TEST_F(GameManagerTest, FirstRunWritesAndFlushesTheSettingDefaults) {
  auto engine = makeEngine();
  auto* gm = addManager(*engine, "level_10");
  engine->Step(0.02f);
  EXPECT_EQ(gm->settings.viewDistance, 3);
  EXPECT_EQ(gm->settings.mouseSensitivity, 8.0f);
  EXPECT_EQ(gm->settings.soundValue, 1.0f);
  EXPECT_EQ(gm->settings.qualityLevel, 2);
  EXPECT_EQ(gm->cash, 0);
  EXPECT_EQ(gm->setSkinIndex, 0);
  EXPECT_EQ(gm->levelsNames, (std::vector<std::string>{"level_1", "level_2", "level_9", "level_10"}));
  // level_10 is the fourth manifest entry, index 3; plain text sorting would have put it at index
  // 1.
  EXPECT_EQ(gm->ID, 3);
  // Flushed: a second store reading the file sees the defaults without the first one saving again.
  PreferenceStore onDisk(data.path() / "prefs.json");
  EXPECT_EQ(onDisk.GetFloat(PrefKeys::Sens), 8.0f);
  EXPECT_EQ(onDisk.GetFloat(PrefKeys::Sound), 1.0f);
  EXPECT_EQ(onDisk.GetInt(PrefKeys::Qual), 2);
}

// Code that runs without a game manager falls back on a fresh record: it must agree with what a
// first run stores, or the look speed changes when the manager is missing.
TEST_F(GameManagerTest, AFreshSettingsRecordAgreesWithTheFirstRun) {
  auto engine = makeEngine();
  auto* gm = addManager(*engine);
  engine->Step(0.02f);
  const Settings fresh;
  EXPECT_EQ(fresh.viewDistance, gm->settings.viewDistance);
  EXPECT_EQ(fresh.mouseSensitivity, gm->settings.mouseSensitivity);
  EXPECT_EQ(fresh.soundValue, gm->settings.soundValue);
  EXPECT_EQ(fresh.qualityLevel, gm->settings.qualityLevel);
}

TEST_F(GameManagerTest, StoredValuesAreReadWithoutWriting) {
  {
    PreferenceStore prefs(data.path() / "prefs.json");
    prefs.SetFloat(PrefKeys::Sens, 3.5f);
    prefs.SetFloat(PrefKeys::Sound, 0.25f);
    prefs.SetInt(PrefKeys::Qual, 1);
    prefs.SetInt(PrefKeys::Coins, 140);
    prefs.SetInt(PrefKeys::SkinSelect, 4);
    prefs.Save();
  }
  auto engine = makeEngine();
  auto* gm = addManager(*engine, "unknown");
  // 7 lies outside the four listed levels, so it can only survive if the failed lookup leaves ID
  // alone.
  gm->ID = 7;
  engine->Step(0.02f);
  EXPECT_EQ(gm->settings.mouseSensitivity, 3.5f);
  EXPECT_EQ(gm->settings.soundValue, 0.25f);
  EXPECT_EQ(gm->settings.qualityLevel, 1);
  EXPECT_EQ(gm->cash, 140);
  EXPECT_EQ(gm->setSkinIndex, 4);
  EXPECT_EQ(gm->ID, 7);  // a name that is no built-in level keeps ID
  // Must come before SaveCash, which writes to the store.
  EXPECT_FALSE(engine->prefs().dirty());
  gm->cash = 90;
  gm->SaveCash();
  EXPECT_EQ(engine->prefs().GetInt(PrefKeys::Coins), 90);
}

TEST_F(GameManagerTest, SecondCopyRemovesItselfAndTheFirstSurvivesSceneLoads) {
  auto engine = makeEngine();
  GameManager* live = nullptr;
  // This scene reuses live once it is set, while Other adds a second manager that meets the
  // surviving one.
  engine->scenes().Register("MainMenu", 0, [&](Engine& e) { live = live ? live : addManager(e); });
  engine->scenes().Register("Other", 1, [&](Engine& e) { addManager(e); });
  engine->scenes().LoadScene("MainMenu");
  engine->Step(0.02f);
  // 8 is the stored default, so a manager rebuilt from preferences would show 8 instead of 5.
  live->settings.mouseSensitivity = 5.0f;  // unsaved
  engine->scenes().LoadScene("Other");
  engine->Step(0.02f);
  EXPECT_EQ(GameManager::Instance(*engine), live);
  EXPECT_EQ(engine->FindObjectsOfType<GameManager>().size(), 1u);
  EXPECT_EQ(live->settings.mouseSensitivity, 5.0f);
}

TEST_F(GameManagerTest, GamePlayShowsTheTitleOfBuiltInLevelsOnly) {
  auto engine = makeEngine();
  auto* gm = addManager(*engine, "level_3");
  GameObject* label = engine->CreateObject("Level");
  auto* text = label->AddComponent<TextLabel>();
  text->text = "scene text";
  auto* play = label->AddComponent<GamePlay>();
  play->text = text;
  engine->Step(0.02f);
  // level_3 is not in the manifest: the title is made from the name, not from the list.
  EXPECT_EQ(text->text, "Level3");

  gm->loadCreative = true;
  gm->loadName = "my_level";
  play->NameUpdate();
  EXPECT_EQ(text->text, "my_level");

  // loadCreative is still set, so this also shows that stillfield wins over it and leaves the
  // label as it is.
  gm->stillfield = true;
  text->text = "doll";
  play->NameUpdate();
  EXPECT_EQ(text->text, "doll");
}

}  // namespace
}  // namespace cw

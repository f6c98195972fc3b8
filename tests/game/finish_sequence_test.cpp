/*
 * Checks what FinishSequence::Run leaves behind after a level: the shown window, the coin label,
 * the cash, the stored progress and the level-up report. The fixture builds a bare engine with a
 * game manager and a hidden finish window, and no frame is ever stepped. Tests set the manager's
 * fields and the stored progress, register a fixed reward or a scripted race in
 * engine.singletons() where they need one, call run() and read the effects. State carries over
 * between runs within a test, so loops reset it themselves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <optional>

#include "game/finish_seams.hpp"
#include "game/finish_sequence.hpp"
#include "game/game_manager.hpp"
#include "game/game_saves.hpp"
#include "platform/analytics.hpp"
#include "platform/analytics_file.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/ui/text_label.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

struct FixedReward : FinishReward {
  int coins = 0;
  std::vector<int> asked;
  int RewardFor(int levelId) override {
    asked.push_back(levelId);
    return coins;
  }
};

// AnnounceLocalFinish answers with master as the test sets it, and an online run is paid and
// stored only when that is true. The count shows whether Run asked at all.
struct ScriptedRace : RaceFinish {
  bool master = false;
  int announced = 0;
  std::vector<RacePlace> placing() const override { return {}; }
  bool AnnounceLocalFinish() override {
    ++announced;
    return master;
  }
};

class FinishSequenceTest : public testing::Test {
 protected:
  // data and assets must stay declared above engine: members are built in declaration order, and
  // the engine is given both paths.
  FinishSequenceTest() : engine(EngineConfig{data.path(), assets.path()}) {
    manager = engine.CreateObject("GameManager")->AddComponent<GameManager>();
    window = engine.CreateObject("FinishScreen");
    // Hidden first, so that an active window after run() can only come from the sequence.
    window->SetActive(false);
    coins = engine.CreateObject("AddCash", window);
    coinLabel = coins->AddComponent<TextLabel>();
    analytics = engine.SetService<Analytics>(std::make_unique<RecordingAnalytics>());
  }
  void storeProgress(int unlocked) { engine.prefs().SetInt("Last_ID", unlocked); }
  bool run() { return FinishSequence::Run(engine, {window, coins}); }

  test::TempDir data;
  test::TempDir assets;
  Engine engine;
  GameManager* manager = nullptr;
  GameObject* window = nullptr;
  GameObject* coins = nullptr;
  TextLabel* coinLabel = nullptr;
  Analytics* analytics = nullptr;
  LogCapture log;
  // The cast holds only for the RecordingAnalytics installed by the constructor; the file sink
  // test swaps the service and does not call this.
  std::vector<int>& levelUps() { return static_cast<RecordingAnalytics*>(analytics)->levelUps; }
};

TEST_F(FinishSequenceTest, FirstCompletionPaysAndUnlocksAReplayDoesNot) {
  struct Case {
    const char* what;
    int id;
    int stored;
    std::optional<int> reward;  // no reward rule when empty
    int progressAfter;
    const char* coinText;
    int cash;
    std::vector<int> levelUps;
  };
  // A level is a first completion when its ID equals the stored progress: 2 against 2 stores 3,
  // adds 15 to 100 and reports level 3. ID 1 against 3 is a replay and earns nothing. Without a
  // reward rule, 4 against 4 still unlocks 5 but pays +0.
  for (const Case& c : {
           Case{"furthest level", 2, 2, 15, 3, "+15", 115, {3}},
           Case{"replay", 1, 3, 15, 3, "+0", 100, {}},
           Case{"no coin rule yet", 4, 4, std::nullopt, 5, "+0", 100, {5}},
       }) {
    FixedReward reward;
    if (c.reward) {
      reward.coins = *c.reward;
      engine.singletons().Set<FinishReward>(&reward);
    }
    manager->ID = c.id;
    manager->cash = 100;
    storeProgress(c.stored);
    levelUps().clear();
    coinLabel->text = "stale";

    EXPECT_TRUE(run()) << c.what;
    EXPECT_TRUE(window->activeSelf()) << c.what;
    EXPECT_EQ(GameSaves::LoadStatus(engine), c.progressAfter) << c.what;
    EXPECT_EQ(coinLabel->text, c.coinText) << c.what;
    EXPECT_EQ(manager->cash, c.cash) << c.what;
    EXPECT_EQ(levelUps(), c.levelUps) << c.what;
    // reward dies with this loop pass, so its pointer must leave the registry first.
    engine.singletons().Clear<FinishReward>(&reward);
    window->SetActive(false);
  }
  // The coins are stored at once, under the game manager's key.
  EXPECT_EQ(engine.prefs().GetInt("Coins"), 115);
  EXPECT_TRUE(log.contains("AddCash: AddCash"));
}

// Created and downloaded levels keep ID from the last built-in level: paying for them would
// unlock the built-in sequence with a one-block level of one's own.
TEST_F(FinishSequenceTest, ALevelOfOnesOwnPaysAndStoresNothing) {
  FixedReward reward;
  reward.coins = 4;
  engine.singletons().Set<FinishReward>(&reward);
  for (bool downloaded : {false, true}) {
    manager->loadCreative = true;
    manager->loadDownloadCreative = downloaded;
    // ID 0 against progress 0 would otherwise be a first completion, paying 4 and unlocking 1; the
    // creative flag is what prevents it.
    manager->ID = 0;
    storeProgress(0);
    EXPECT_TRUE(run());
    EXPECT_TRUE(window->activeSelf());
    EXPECT_EQ(coinLabel->text, "+0");
    EXPECT_EQ(GameSaves::LoadStatus(engine), 0);
    EXPECT_EQ(manager->cash, 0);
    EXPECT_TRUE(levelUps().empty());
  }
}

TEST_F(FinishSequenceTest, AFailedAnalyticsReportDoesNotStopTheFinish) {
  static_cast<RecordingAnalytics*>(analytics)->failing = true;
  storeProgress(0);
  EXPECT_TRUE(run());
  EXPECT_EQ(GameSaves::LoadStatus(engine), 1);
}

TEST_F(FinishSequenceTest, TheFileSinkRecordsTheLevelUpAndAnUnwritableOneIsIgnored) {
  const auto file = data.path() / FileAnalytics::FILE_NAME;
  for (bool writable : {true, false}) {
    std::filesystem::remove_all(file);
    // A directory under the file's name cannot be opened for writing, which makes the sink fail.
    if (!writable) std::filesystem::create_directory(file);
    engine.SetService<Analytics>(FileAnalytics::InDataDirectory(engine.files()));
    // The pass before left progress at 1; without the reset this run would be a replay with no
    // level-up to report.
    storeProgress(0);
    manager->ID = 0;
    EXPECT_TRUE(run()) << writable;
    EXPECT_EQ(GameSaves::LoadStatus(engine), 1) << writable;
    if (writable) {
      std::ifstream in(file);
      std::string line;
      ASSERT_TRUE(std::getline(in, line));
      EXPECT_NE(line.find(R"("event":"level_up","level":1,)"), std::string::npos) << line;
    }
  }
}

TEST_F(FinishSequenceTest, InARaceOnlyTheMasterPaysAndStores) {
  FixedReward reward;
  reward.coins = 9;
  engine.singletons().Set<FinishReward>(&reward);
  ScriptedRace race;
  engine.singletons().Set<RaceFinish>(&race);
  manager->online = true;
  manager->ID = 3;

  storeProgress(3);
  coinLabel->text = "untouched";
  EXPECT_TRUE(run());
  EXPECT_EQ(race.announced, 1);
  EXPECT_EQ(GameSaves::LoadStatus(engine), 3) << "another client is the master";
  EXPECT_EQ(coinLabel->text, "untouched");
  EXPECT_EQ(manager->cash, 0);
  EXPECT_EQ(levelUps(), std::vector<int>{4}) << "the level-up event is still reported";

  // Progress is still 3, so the same ID counts as a first completion again.
  race.master = true;
  EXPECT_TRUE(run());
  EXPECT_EQ(GameSaves::LoadStatus(engine), 4);
  EXPECT_EQ(coinLabel->text, "+9");
  EXPECT_EQ(manager->cash, 9);

  // Offline, the race side is not asked even while it is there.
  manager->online = false;
  EXPECT_TRUE(run());
  EXPECT_EQ(race.announced, 2);
}

TEST(FinishSequenceWithoutManagerTest, OnlyTheWindowIsShown) {
  test::TempDir data;
  test::TempDir assets;
  Engine engine(EngineConfig{data.path(), assets.path()});
  GameObject* window = engine.CreateObject("FinishScreen");
  window->SetActive(false);
  EXPECT_FALSE(FinishSequence::Run(engine, {window, nullptr}));
  EXPECT_TRUE(window->activeSelf());
  // The default of -1 comes back only if nothing was stored under the key.
  EXPECT_EQ(engine.prefs().GetInt("Last_ID", -1), -1);
}

}  // namespace
}  // namespace cw

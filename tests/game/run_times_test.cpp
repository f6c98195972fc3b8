/*
 * Follows the run clock from its text format to the best time kept in the store. The fixture plays
 * a built-in level headless, and the tests act on it through restarts, skips, checkpoint returns,
 * deaths and a finish. A timed stretch begins once the clock is running; after that, frames are
 * counted out and the HUD, the finish window and the stored best are compared with them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/scenes.hpp"
#include "characters/first_person_controller.hpp"
#include "game/finish_screen_button.hpp"
#include "game/finish_sequence.hpp"
#include "game/game_manager.hpp"
#include "game/level_run.hpp"
#include "game/pref_keys.hpp"
#include "game/run_timer.hpp"
#include "game/scene_names.hpp"
#include "game/skip_level_button.hpp"
#include "platform/headless_runner.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_theme.hpp"
#include "support/temp_dir.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

constexpr float kStep = 0.02f;  // one fixed step a frame: a second is 50 frames

TEST(RunTimerFormat, HundredthsRoundDownAndMinutesAppearFromOne) {
  struct Case {
    double seconds;
    const char* shown;
  };
  // 0.999 shows as 0.99, since hundredths are cut off. Yet 50 steps of 0.02f add up to slightly
  // less than 1, because the float lies just below 0.02, and must still read 1.00, so the cut
  // needs a small tolerance. 754.5 is 12 * 60 + 34.5.
  for (const Case& c : {Case{0.0, "0.00"}, Case{-3.0, "0.00"}, Case{0.999, "0.99"}, Case{50 * double(0.02f), "1.00"},
                        Case{59.994, "59.99"}, Case{60.0, "1:00.00"}, Case{754.5, "12:34.50"}}) {
    EXPECT_EQ(FormatRunTime(c.seconds), c.shown) << c.seconds;
  }
}

// The play scene on the first built-in level, with the run clock read from the finish window,
// the store and the HUD, as a player sees them.
class RunTimesTest : public testing::Test {
 public:  // the cases' steps call in from outside
  RunTimesTest() : runner(EngineConfig{dir.path(), DefaultAssetDirectory()}) {
    RegisterTemplates(engine());
    RegisterScenes(engine());
    runner.LoadScene(SceneNames::Play);
    GameManager* gm = GameManager::Instance(engine());
    gm->loadName = kLevel;
    gm->ID = 0;
    frames(2);
    World* world = World::Instance(engine());
    // Stays null when the world or its player is missing. The ASSERT macros cannot be used in a
    // constructor, so each test checks this pointer before it calls a helper that needs it.
    fpc = world && world->player ? world->player->GetComponent<FirstPersonController>() : nullptr;
  }
  Engine& engine() { return runner.engine(); }
  void frames(int n) { runner.RunFrames(n, kStep); }
  LevelRun& run() { return *LevelRun::Instance(engine()); }
  FinishScreenButton& buttons() { return *fpc->finishScreen->GetComponent<FinishScreenButton>(); }

  void waitForStart() {
    // Gives up after 400 frames (8 s). If the clock is already running no frame is stepped at all,
    // so the cases rely on a restart or skip taking it out of that phase at once.
    for (int i = 0; i < 400 && run().timer().phase() != RunTimer::Phase::Running; ++i) frames(1);
    ASSERT_EQ(run().timer().phase(), RunTimer::Phase::Running);
  }
  void restart() { buttons().RestartButton(); }
  // Skips to the level already being played, so the best time stays under the same key and the
  // cases can compare it.
  void skipToSameLevel() {
    auto* skip = engine().FindObjectOfType<SkipLevelButton>();
    ASSERT_NE(skip, nullptr);
    skip->dropDown->lvlName = kLevel;
    skip->dropDown->ID = 0;
    skip->SkipLevel();
  }
  // Runs the finish directly, without bringing the character to a finish object.
  void finish() {
    FinishSequence::Run(engine(), {fpc->finishScreen, fpc->addingCash});
  }
  std::string windowText(const char* path) {
    auto* label = FindUiComponent<TextLabel>(fpc->finishScreen, path);
    return label ? label->text : "(no label)";
  }
  std::string hudText() {
    auto* label = FindUiComponent<TextLabel>(engine().Find("RunTimer"), "Panel/Time");
    return label ? label->text : "(no label)";
  }
  bool hudMuted() {
    auto* label = FindUiComponent<TextLabel>(engine().Find("RunTimer"), "Panel/Time");
    return label && label->color == UiTheme::Of(engine()).color("textMuted");
  }
  // Best times are whole hundredths of a second: 100 is 1.00. A key that is absent gives no value
  // instead of a zero.
  std::optional<int> storedBest() {
    const std::string key = PrefKeys::BestTime(kLevel);
    return engine().prefs().HasKey(key) ? std::optional<int>(engine().prefs().GetInt(key)) : std::nullopt;
  }

  static constexpr const char* kLevel = "level_1";
  // Must stay above the runner, whose construction in the initializer list already reads this
  // directory's path.
  test::TempDir dir;
  HeadlessRunner runner;
  FirstPersonController* fpc = nullptr;
};

TEST_F(RunTimesTest, TheFinishShowsTheTimeAndOnlyAnUninterruptedFasterRunIsANewBest) {
  ASSERT_NE(fpc, nullptr);
  ASSERT_NE(LevelRun::Instance(engine()), nullptr);
  using Step = std::function<void(RunTimesTest&)>;
  // The play steps of each case add up to 50 frames after its last start, 50 or 20 + 30, so each
  // one must end at 1.00 and the checks below can be shared.
  const Step play20 = [](RunTimesTest& t) { t.frames(20); };
  const Step play30 = [](RunTimesTest& t) { t.frames(30); };
  const Step play50 = [](RunTimesTest& t) { t.frames(50); };
  const Step restart = [](RunTimesTest& t) {
    t.restart();
    t.waitForStart();
  };
  const Step skip = [](RunTimesTest& t) {
    t.skipToSameLevel();
    t.waitForStart();
  };
  const Step checkpoint = [](RunTimesTest& t) { t.buttons().RestartLevelButton(); };
  // What the character's hazard probes do: dead and held in the freeze.
  const Step die = [](RunTimesTest& t) { t.fpc->hisDead = t.fpc->respawn = true; };
  struct Case {
    const char* what;
    std::optional<int> bestBefore;
    std::vector<Step> steps;
    const char* note;
    std::optional<int> bestAfter;
  };
  for (const Case& c : {
           // With a run of 100, a best of 150 is replaced and a best of 60 stays. An equal best of
           // 100 is no new best either, so the comparison has to be strict.
           Case{"first finish", std::nullopt, {restart, play50}, "New best!", 100},
           Case{"slower finish", 60, {restart, play50}, "Best 0.60", 60},
           Case{"as fast as the best", 100, {restart, play50}, "Best 1.00", 100},
           Case{"faster finish", 150, {restart, play50}, "New best!", 100},
           Case{"deaths do not stop the clock", std::nullopt, {restart, play20, die, play30}, "New best!", 100},
           Case{"after a skip", std::nullopt, {skip, play50}, "Not timed", std::nullopt},
           Case{"after a checkpoint return", 150, {restart, play20, checkpoint, play30}, "Not timed", 150},
           Case{"a restart starts a new timed run", std::nullopt, {restart, play20, checkpoint, restart, play50},
                "New best!", 100},
       }) {
    SCOPED_TRACE(c.what);
    // The cases share one store, so each sets its own best first and does not inherit the one
    // before.
    if (c.bestBefore) {
      engine().prefs().SetInt(PrefKeys::BestTime(kLevel), *c.bestBefore);
    } else {
      // No key is ever deleted by the game; a fresh store stands in for a new device.
      engine().prefs().SetString(PrefKeys::BestTime(kLevel), "");
    }
    for (const Step& step : c.steps) step(*this);
    EXPECT_EQ(hudText(), "1.00") << "the clock counts from the end of the freeze";
    EXPECT_EQ(hudMuted(), std::string(c.note) == "Not timed") << "an untimed run shows in the muted colour";
    finish();
    // A clock still running would read 1.10 after these five frames.
    frames(5);
    EXPECT_EQ(hudText(), "1.00") << "and stops at the finish";
    EXPECT_EQ(windowText(FinishWindowPaths::Time), "Time 1.00");
    EXPECT_EQ(windowText(FinishWindowPaths::TimeNote), c.note);
    const auto stored = storedBest();
    // The key can exist without holding a time, so a value of zero or less counts as no best.
    EXPECT_EQ(stored && *stored > 0 ? stored : std::nullopt, c.bestAfter);
  }
}

TEST_F(RunTimesTest, TheClockWaitsForTheFreezeAndARestartSetsItBackToZero) {
  ASSERT_NE(fpc, nullptr);
  EXPECT_EQ(run().timer().phase(), RunTimer::Phase::Running) << "the scene's first level has no freeze";
  // Puts 0.60 or more on the clock, so that the zero after the restart shows a real reset.
  frames(30);
  restart();
  frames(1);
  EXPECT_TRUE(fpc->respawn);
  EXPECT_EQ(hudText(), "0.00");
  // Another 1.2 s inside the freeze must add nothing; only the 25 frames after the start count, 25
  // * 0.02 = 0.50.
  frames(60);
  EXPECT_EQ(hudText(), "0.00") << "still frozen";
  waitForStart();
  frames(25);
  EXPECT_EQ(hudText(), "0.50");
}

}  // namespace
}  // namespace cw

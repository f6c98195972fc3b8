#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/scenes.hpp"
#include "game/game_manager.hpp"
#include "game/scene_names.hpp"
#include "platform/ads/scripted_ad_service.hpp"
#include "platform/engine.hpp"
#include "platform/headless_runner.hpp"
#include "platform/log.hpp"
#include "shop/ads_manager.hpp"
#include "support/temp_dir.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

constexpr float FRAME = 1.0f / 60.0f;

// The start-up scene (build index 0) holds the ad manager; index 1 is where it moves on to.
class AdsManagerTest : public testing::Test {
 protected:
  AdsManagerTest() : engine(EngineConfig{dir.path(), DefaultAssetDirectory()}), ads(InstallScriptedAdService(engine)) {
    engine.scenes().Register("Startup", 0, [](Engine& e) { e.CreateObject("AdsManager")->AddComponent<AdsManager>(); });
    engine.scenes().Register("Next", 1, [](Engine& e) {
      e.CreateObject("Next");
      // A scene that carries a copy of its own, for starting it directly.
      e.CreateObject("AdsManager")->AddComponent<AdsManager>();
    });
  }
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / FRAME)); ++i) engine.Step(FRAME);
  }
  AdsManager* start() {
    engine.scenes().LoadScene("Startup");
    return AdsManager::Instance(engine);
  }

  test::TempDir dir;
  Engine engine;
  ScriptedAdService& ads;
  LogCapture log;
};

TEST_F(AdsManagerTest, StartsTheProviderThenLoadsAnInterstitialAndTheNextSceneHalfASecondLater) {
  AdsManager* manager = start();
  ASSERT_NE(manager, nullptr);
  run(FRAME);
  EXPECT_TRUE(log.contains("AdsManager: Start"));
  EXPECT_TRUE(log.contains("AdsManager: Init ads"));
  EXPECT_EQ(ads.callNames(), (std::vector<std::string>{"SetClientSideCallbacks(true)", "RequestAdvertiserId",
                                                       "ValidateIntegration", "Init"}));
  EXPECT_TRUE(IsValidAppKey(ads.appKey)) << "the key of assets/tuning/ads.json: " << ads.appKey;
  EXPECT_EQ(ads.units, (std::vector<AdUnit>{AdUnit::RewardedVideo, AdUnit::Interstitial}));

  run(0.45f);
  EXPECT_TRUE(ads.timesOf("LoadInterstitial").empty());
  EXPECT_EQ(engine.scenes().activeSceneName(), "Startup");
  run(0.1f);
  ASSERT_EQ(ads.timesOf("LoadInterstitial").size(), 1u);
  EXPECT_NEAR(ads.timesOf("LoadInterstitial")[0], 0.5, FRAME + 1e-6);
  EXPECT_TRUE(log.contains("VoidLoadAds"));
  EXPECT_EQ(engine.scenes().activeSceneBuildIndex(), 1);
  EXPECT_NE(engine.Find("Next"), nullptr);
  EXPECT_EQ(AdsManager::Instance(engine), manager) << "the first one survives the load, the scene's copy goes";
  EXPECT_EQ(engine.FindObjectsOfType<AdsManager>().size(), 1u);

  // Of all the events, only the availability of a rewarded video changes anything.
  ads.Raise(AdEvent::Availability(true));
  ads.Raise(AdEvent::Of(AdEventType::InterstitialClosed));
  run(FRAME);
  EXPECT_TRUE(manager->RewardLoaded);
  ads.Raise(AdEvent::Availability(false));
  run(FRAME);
  EXPECT_FALSE(manager->RewardLoaded);

  engine.SendApplicationPause(true);
  engine.SendApplicationPause(false);
  EXPECT_EQ(ads.pauses, (std::vector<bool>{true, false}));
  EXPECT_TRUE(log.contains("OnApplicationPause: true"));
  EXPECT_TRUE(log.contains("OnApplicationPause: false"));
}

TEST_F(AdsManagerTest, TheFirstOpportunityOfTheRunNeverShowsAndDrawsNothing) {
  AdsManager* manager = start();
  run(FRAME);
  ads.interstitialReady = true;
  engine.random().InitState(7);
  Random same;
  same.InitState(7);
  const std::size_t callsBefore = ads.calls.size();

  manager->ShowInst();
  run(10.0f);
  EXPECT_TRUE(manager->firstInst);
  EXPECT_FALSE(log.contains("ShowAds"));
  // Only the start sequence's load at 0.5 s.
  EXPECT_EQ(ads.callNames().size(), callsBefore + 1);
  EXPECT_EQ(ads.calls.back().name, "LoadInterstitial");
  EXPECT_EQ(engine.random().Range(0, 1000), same.Range(0, 1000)) << "the random sequence is left as it was";
}

// Later opportunities follow the engine's draws: with the same seed a generator of our own
// makes the same draws, so each outcome is known before it happens.
TEST_F(AdsManagerTest, LaterOpportunitiesFollowTheDraw) {
  AdsManager* manager = start();
  run(1.0f);
  manager->ShowInst();
  constexpr int SEED = 2024;
  engine.random().InitState(SEED);
  Random draws;
  draws.InitState(SEED);

  int lost = 0, shown = 0, noneReady = 0;
  for (int opportunity = 0; opportunity < 24; ++opportunity) {
    const bool ready = opportunity % 2 == 0;
    ads.interstitialReady = ready;
    ads.calls.clear();
    log.clear();
    const double at = engine.time().preciseTime();
    manager->ShowInst();
    run(9.0f);

    const int r = draws.Range(0, 12);
    const std::string what = "opportunity " + std::to_string(opportunity) + ", draw " + std::to_string(r);
    if (r <= 3) {
      ++lost;
      EXPECT_TRUE(ads.calls.empty()) << what << ": a lost draw shows and loads nothing";
      EXPECT_FALSE(log.contains("ShowAds")) << what;
      continue;
    }
    EXPECT_TRUE(log.contains("ShowAds")) << what;
    const auto loads = ads.timesOf("LoadInterstitial");
    ASSERT_EQ(loads.size(), 1u) << what;
    EXPECT_TRUE(log.contains("VoidLoadAds")) << what;
    if (ready) {
      ++shown;
      EXPECT_EQ(ads.callNames(), (std::vector<std::string>{"ShowInterstitial", "LoadInterstitial"})) << what;
      EXPECT_TRUE(log.contains("LoadAds 8")) << what;
      EXPECT_NEAR(loads[0] - at, 8.0, FRAME + 1e-6) << what;
    } else {
      ++noneReady;
      EXPECT_EQ(ads.callNames(), std::vector<std::string>{"LoadInterstitial"}) << what << ": nothing shown";
      EXPECT_TRUE(log.contains("LoadAds 3")) << what;
      EXPECT_NEAR(loads[0] - at, 3.0, FRAME + 1e-6) << what;
    }
  }
  // The seed gives every outcome at least once, or this test would check less than it says.
  EXPECT_GT(lost, 0);
  EXPECT_GT(shown, 0);
  EXPECT_GT(noneReady, 0);
}

// The whole road in the play scene: every level the world builds is one opportunity, and a
// level's seed, applied as it opens, fixes its draw.
TEST(AdsInPlayScene, EveryLevelBuildIsOneOpportunity) {
  test::TempDir dir;
  HeadlessRunner runner(EngineConfig{dir.path(), DefaultAssetDirectory()});
  Engine& engine = runner.engine();
  RegisterTemplates(engine);
  RegisterScenes(engine);
  ScriptedAdService& ads = InstallScriptedAdService(engine);
  ads.interstitialReady = true;
  LogCapture log;
  ASSERT_TRUE(runner.LoadScene(SceneNames::Play));
  GameManager* gm = GameManager::Instance(engine);
  gm->loadName = "level_1";
  AdsManager* manager = engine.CreateObject("AdsManager")->AddComponent<AdsManager>();
  runner.RunFrames(1);
  World* world = World::Instance(engine);
  ASSERT_NE(world, nullptr);
  ASSERT_NE(world->worldData, nullptr);
  EXPECT_TRUE(manager->firstInst) << "the first level build was the first opportunity";
  EXPECT_EQ(log.count("ShowAds"), 0);

  // The next levels, replaced in the scene as the finish window's button does it; all before
  // the manager's half second is up.
  int expectedShows = 0;
  for (int level = 2; level <= 10; ++level) {
    gm->loadName = "level_" + std::to_string(level);
    ads.interstitialReady = true;
    ASSERT_TRUE(world->WorldStart(false));
    Random draw;
    draw.InitState(world->worldData->seed);
    if (draw.Range(0, 12) > 3) ++expectedShows;
    EXPECT_EQ(log.count("ShowAds"), expectedShows) << gm->loadName;
  }
  EXPECT_EQ(static_cast<int>(ads.timesOf("ShowInterstitial").size()), expectedShows);
}

}  // namespace
}  // namespace cw

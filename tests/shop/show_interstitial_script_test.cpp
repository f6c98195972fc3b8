#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "game/game_manager.hpp"
#include "game/pref_keys.hpp"
#include "platform/ads/house_ad_panel.hpp"
#include "platform/ads/house_ads.hpp"
#include "platform/ads/scripted_ad_service.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/ui/button.hpp"
#include "shop/ads_manager.hpp"
#include "shop/show_interstitial_script.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

constexpr float FRAME = 1.0f / 60.0f;

// A screen with the script and its reward button, bound as a scene would bind it.
ShowInterstitialScript* buildRewardScreen(Engine& engine) {
  GameObject* screen = engine.CreateObject("RewardScreen");
  auto* script = screen->AddComponent<ShowInterstitialScript>();
  script->ButtonReward = engine.CreateObject("ButtonReward", screen);
  script->ButtonReward->AddComponent<Button>()->onClick.push_back([script] { script->ShowRewardAddMoney(); });
  return script;
}

class ShowInterstitialScriptTest : public testing::Test {
 protected:
  ShowInterstitialScriptTest() : engine(EngineConfig{dir.path(), DefaultAssetDirectory()}) {}
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / FRAME)); ++i) engine.Step(FRAME);
  }
  // Runs until the condition holds, at most the given seconds; false when it never did.
  bool runUntil(const std::function<bool()>& condition, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / FRAME) && !condition(); ++i) engine.Step(FRAME);
    return condition();
  }

  test::TempDir dir;
  Engine engine;
  LogCapture log;
};

TEST_F(ShowInterstitialScriptTest, TheRewardButtonFollowsTheVideoAtTenSecondChecks) {
  ScriptedAdService& ads = InstallScriptedAdService(engine);
  ShowInterstitialScript* script = buildRewardScreen(engine);
  run(FRAME);
  EXPECT_FALSE(script->ButtonReward->activeSelf()) << "no video at the start: hidden at once";

  ads.rewardedVideoAvailable = true;
  run(9.9f);
  EXPECT_FALSE(script->ButtonReward->activeSelf()) << "stays hidden until the next check";
  run(0.2f);
  EXPECT_TRUE(script->ButtonReward->activeSelf());

  // Hidden with its screen and shown again, the screen checks at once and goes on checking.
  script->gameObject()->SetActive(false);
  ads.rewardedVideoAvailable = false;
  run(12.0f);
  script->gameObject()->SetActive(true);
  run(FRAME);
  EXPECT_FALSE(script->ButtonReward->activeSelf());
  ads.rewardedVideoAvailable = true;
  run(10.0f);
  EXPECT_TRUE(script->ButtonReward->activeSelf());
}

TEST_F(ShowInterstitialScriptTest, TheInterstitialButtonShowsOnlyAReadyOne) {
  ScriptedAdService& ads = InstallScriptedAdService(engine);
  ShowInterstitialScript* script = buildRewardScreen(engine);
  script->ShowInterstitialButtonClicked();
  EXPECT_TRUE(log.contains("Interstitial not ready"));
  ads.interstitialReady = true;
  script->ShowInterstitialButtonClicked();
  EXPECT_EQ(ads.callNames(), std::vector<std::string>{"ShowInterstitial"});
}

// The player's road with the house ads: the start-up scene's manager starts them and moves on
// to a screen with the reward button; each video watched to its end pays 20 coins at once,
// one closed early pays nothing.
TEST_F(ShowInterstitialScriptTest, WatchedVideosPayTwentyCoinsEachAndAVideoLeftEarlyPaysNothing) {
  HouseAds& ads = InstallHouseAds(engine);
  engine.scenes().Register("Startup", 0, [](Engine& e) {
    e.CreateObject("GameManager")->AddComponent<GameManager>();
    e.CreateObject("AdsManager")->AddComponent<AdsManager>();
  });
  ShowInterstitialScript* script = nullptr;
  engine.scenes().Register("Menu", 1, [&script](Engine& e) { script = buildRewardScreen(e); });
  engine.scenes().LoadScene("Startup");
  GameManager* gm = GameManager::Instance(engine);
  ASSERT_TRUE(runUntil([&] { return script != nullptr; }, 1.0f));
  Button* reward = script->ButtonReward->GetComponent<Button>();

  const auto watch = [&](float seconds) {
    // The button is checked every 10 s, so it may still be up from the last video while the
    // next one is not there yet: wait for both.
    EXPECT_TRUE(runUntil([&] { return ads.IsRewardedVideoAvailable() && script->ButtonReward->activeSelf(); }, 60.0f))
        << "a video comes back";
    reward->Click();
    EXPECT_TRUE(log.contains("Show video"));
    HouseAdPanel* panel = ads.panel();
    EXPECT_NE(panel, nullptr);
    run(seconds);
    if (ads.panel() == panel && panel) panel->closeButton->Click();
    run(FRAME);
    log.clear();
  };

  watch(4.5f);
  EXPECT_EQ(gm->cash, 0) << "left half a second before the end";
  EXPECT_EQ(log.count("Ended video"), 0);
  watch(5.0f);
  EXPECT_EQ(gm->cash, 20);
  watch(5.0f);
  EXPECT_EQ(gm->cash, 40);
  EXPECT_EQ(engine.prefs().GetInt(PrefKeys::Coins), 40) << "stored as it is paid";
}

}  // namespace
}  // namespace cw

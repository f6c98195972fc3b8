/*
 * Drives ad services through a real Engine in steps of 1/60 s and compares the names of the events
 * that reach subscribed handlers with the expected order. EventLog collects them; its take() hands
 * over the names and starts afresh, so a check sees what came since the last one. The HouseAdsTest
 * fixture gives the engine a HouseAds with short timings, listens to it and starts it; its tests
 * then alternate between calls on ads, run() and clicks on the panel. Events are delivered inside
 * Engine::Step, so a call needs at least one more frame before its events can be read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/house_ad_panel.hpp"
#include "platform/ads/house_ads.hpp"
#include "platform/ads/scripted_ad_service.hpp"
#include "platform/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_image.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

constexpr float FRAME = 1.0f / 60.0f;

// Every event a provider delivers, by name, with the game time it reached the handler.
struct EventLog {
  std::vector<std::string> names;
  std::vector<AdEvent> events;
  // The handlers capture this, so a log that listens must stay at its address for as long as the
  // service can deliver events.
  void listen(AdService& ads) {
    for (AdEventType type : ALL_AD_EVENT_TYPES) {
      ads.Subscribe(type, [this](const AdEvent& event) {
        names.push_back(AdEventName(event.type));
        events.push_back(event);
      });
    }
  }
  // The names so far, and a fresh start.
  std::vector<std::string> take() {
    // A test that needs an event's fields, such as action, has to read events before it calls
    // this.
    events.clear();
    return std::exchange(names, {});
  }
};

TEST(AdServiceTest, EventsReachHandlersOnlyInTheDeliveryPhase) {
  test::TempDir dir;
  Engine engine(EngineConfig{dir.path(), CUBEWORTH_ASSET_DIR});
  ScriptedAdService& ads = InstallScriptedAdService(engine);
  std::vector<std::string> seen;
  struct Updater : Component {
    std::vector<std::string>* seen = nullptr;
    void Update() override { seen->push_back("Update"); }
  };
  // Update marks the point in the frame where components run: "Ready" before "Update" shows that
  // delivery comes first.
  engine.CreateObject("updater")->AddComponent<Updater>()->seen = &seen;
  // The InterstitialOpened handler below captures this by reference, so it sees the id that the
  // next line stores.
  int later = 0;
  later = ads.Subscribe(AdEventType::InterstitialClosed, [&](const AdEvent&) { seen.push_back("late handler"); });
  ads.Subscribe(AdEventType::InterstitialReady, [&](const AdEvent&) {
    seen.push_back("Ready");
    // An answer raised by a handler waits for the next phase.
    ads.Raise(AdEvent::Of(AdEventType::InterstitialOpened));
  });
  ads.Subscribe(AdEventType::InterstitialOpened, [&](const AdEvent&) {
    seen.push_back("Opened");
    ads.Unsubscribe(later);
  });

  ads.Raise(AdEvent::Of(AdEventType::InterstitialReady));
  EXPECT_TRUE(seen.empty()) << "nothing inside the call that raised it";
  engine.Step(FRAME);
  EXPECT_EQ(seen, (std::vector<std::string>{"Ready", "Update"}));
  seen.clear();
  // The queue already holds the InterstitialOpened raised by the Ready handler in the first step,
  // so InterstitialClosed comes second. By then the Opened handler has removed the late one.
  ads.Raise(AdEvent::Of(AdEventType::InterstitialClosed));
  engine.Step(FRAME);
  EXPECT_EQ(seen, (std::vector<std::string>{"Opened", "Update"}))
      << "the handler unsubscribed by an earlier one of the same phase is not called";
}

TEST(AdServiceTest, AnApplicationKeyIsEightLowercaseHexDigits) {
  struct Case {
    const char* key;
    bool valid;
  };
  // The refusals cover upper case, seven digits, nine digits, a letter past f, a space and no text
  // at all.
  for (const Case& c : {Case{"c0b3a7e1", true}, Case{"01234567", true}, Case{"abcdef89", true},
                        Case{"C0B3A7E1", false}, Case{"c0b3a7e", false}, Case{"c0b3a7e12", false},
                        Case{"g0b3a7e1", false}, Case{"c0b3 7e1", false}, Case{"", false}}) {
    EXPECT_EQ(IsValidAppKey(c.key), c.valid) << c.key;
  }
}

// House ads with short, distinct timings: loads 1 s, interstitial cooldown 10 s, video
// cooldown 6 s, close after 3 s, videos of 5 s.
class HouseAdsTest : public testing::Test {
 protected:
  HouseAdsTest() : engine(EngineConfig{dir.path(), CUBEWORTH_ASSET_DIR}) {
    HouseAdsSettings settings;
    settings.loadSeconds = 1.0f;
    settings.interstitialCooldown = 10.0f;
    settings.rewardedVideoCooldown = 6.0f;
    settings.closeDelay = 3.0f;
    settings.videoSeconds = 5.0f;
    settings.sortOrder = 900;
    auto owned = std::make_unique<HouseAds>(engine, settings,
                                            std::vector<HousePromotion>{{"Play level 2", "", "level:2"}, {"Visit the shop", "", "shop"}});
    // The engine takes ownership in the next line; this raw pointer is for the tests and is valid
    // while the engine holds the service.
    ads = owned.get();
    engine.SetService<AdService>(std::move(owned));
    // Listening comes before Init so that the log misses nothing that starting the ads sets off.
    log.listen(*ads);
    ads->SetClientSideCallbacks(true);
    ads->Init("c0b3a7e1", {AdUnit::RewardedVideo, AdUnit::Interstitial});
  }
  void run(float seconds) {
    // Adding 0.5 rounds to the nearest whole frame, as the cast alone cuts down: 0.1 s is 6 frames
    // and 2.95 s is 177, even if the division lands just below.
    for (int i = 0; i < static_cast<int>(seconds / FRAME + 0.5f); ++i) engine.Step(FRAME);
  }
  // Loads an interstitial and shows it once it is ready.
  HouseAdPanel* showInterstitial() {
    // On return the events of the showing are still undelivered; they arrive in the caller's next
    // run().
    ads->LoadInterstitial();
    run(1.0f);
    EXPECT_TRUE(ads->IsInterstitialReady());
    ads->ShowInterstitial();
    return ads->panel();
  }
  static std::string titleOf(const HouseAdPanel* panel) {
    return panel->gameObject()->FindChild("Promotion")->FindChild("Title")->GetComponentInChildren<TextLabel>()->text;
  }

  // dir stands before engine because members are built in this order and the engine's config reads
  // dir.path().
  test::TempDir dir;
  Engine engine;
  HouseAds* ads = nullptr;
  EventLog log;
};

TEST_F(HouseAdsTest, AnInterstitialLoadsShowsOverEverythingAndClosesOnlyAfterThreeSeconds) {
  ads->LoadInterstitial();
  // 54 frames fall short of the 1 s load; the 6 that follow complete it.
  run(0.9f);
  EXPECT_FALSE(ads->IsInterstitialReady());
  run(0.1f);
  ASSERT_TRUE(ads->IsInterstitialReady());
  log.take();

  ads->ShowInterstitial();
  HouseAdPanel* panel = ads->panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->gameObject()->GetComponent<Canvas>()->sortOrder, 900);
  EXPECT_EQ(titleOf(panel), "Play level 2");
  EXPECT_FALSE(ads->IsInterstitialReady()) << "a shown interstitial is used up";
  engine.scenes().Register("Next", 0, [](Engine&) {});
  engine.scenes().LoadScene("Next");
  EXPECT_TRUE(engine.IsAlive(panel->gameObject())) << "the panel survives scene loads";

  run(2.95f);
  // The 0.05 s left of the delay show as a whole second.
  EXPECT_EQ(panel->closeLabel->text, "1");
  panel->closeButton->Click();
  run(FRAME);
  EXPECT_EQ(ads->panel(), panel) << "the close button cannot be used before 3 s";
  EXPECT_EQ(log.take(), (std::vector<std::string>{"InterstitialOpened", "InterstitialShowSucceeded"}));

  // 177 frames and the one after the click have passed; 3 more make 181, just over the 180 of the
  // delay.
  run(0.05f);
  EXPECT_EQ(panel->closeLabel->text, "Close");
  // Closing destroys the panel, so its object is fetched first; afterwards root serves just as a
  // key for IsAlive.
  GameObject* root = panel->gameObject();
  panel->closeButton->Click();
  EXPECT_FALSE(engine.IsAlive(root));
  EXPECT_EQ(ads->panel(), nullptr);
  // The panel is gone within the click, while InterstitialClosed waits for this step.
  run(FRAME);
  EXPECT_EQ(log.take(), std::vector<std::string>{"InterstitialClosed"});
}

TEST_F(HouseAdsTest, TheNextInterstitialIsReadyOnlyAfterTheCooldown) {
  HouseAdPanel* panel = showInterstitial();
  run(3.0f);
  panel->closeButton->Click();
  ads->LoadInterstitial();
  // 594 frames stay under the 10 s cooldown; the 9 after them make 603, past the 600 it needs.
  run(9.9f);
  EXPECT_FALSE(ads->IsInterstitialReady()) << "loaded long ago, but the cooldown runs from the close";
  run(0.15f);
  EXPECT_TRUE(ads->IsInterstitialReady());
  ads->ShowInterstitial();
  EXPECT_EQ(titleOf(ads->panel()), "Visit the shop") << "the promotions take turns";
}

TEST_F(HouseAdsTest, PressingThePromotionReportsItsActionAndCloses) {
  HouseAdPanel* panel = showInterstitial();
  run(FRAME);
  log.take();
  panel->promotionButton->Click();
  EXPECT_EQ(ads->panel(), nullptr);
  run(FRAME);
  // front() needs at least one event, so an empty log stops the test here. InterstitialClicked
  // comes first and carries the action of the promotion shown.
  ASSERT_FALSE(log.events.empty());
  EXPECT_EQ(log.events.front().action, "level:2");
  EXPECT_EQ(log.take(), (std::vector<std::string>{"InterstitialClicked", "InterstitialClosed"}));
}

TEST_F(HouseAdsTest, ShowingWithoutAReadyAdFailsAndShowsNothing) {
  ads->ShowInterstitial();
  ads->ShowRewardedVideo();
  run(FRAME);
  EXPECT_EQ(log.take(), (std::vector<std::string>{"InterstitialShowFailed", "RewardedVideoShowFailed"}));
  EXPECT_EQ(ads->panel(), nullptr);
}

TEST_F(HouseAdsTest, ARewardedVideoPaysOnlyWhenItRunsToItsEnd) {
  // The video needs no load call: after Init it becomes available by itself once the 1 s load is
  // over.
  run(1.0f);
  ASSERT_TRUE(ads->IsRewardedVideoAvailable());
  ASSERT_EQ(log.events.size(), 1u);
  EXPECT_TRUE(log.events.back().available);
  EXPECT_EQ(log.take(), std::vector<std::string>{"RewardedVideoAvailabilityChanged"});

  // Closed early: nothing paid.
  ads->ShowRewardedVideo();
  HouseAdPanel* panel = ads->panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->closeButton->interactable) << "a video can be left at any time";
  run(2.5f);
  // 2.5 s of a 5 s video fill half the bar.
  EXPECT_NEAR(panel->progressFill->fillAmount, 0.5f, 0.01f);
  panel->closeButton->Click();
  run(FRAME);
  EXPECT_EQ(log.take(), (std::vector<std::string>{"RewardedVideoOpened", "RewardedVideoAvailabilityChanged",
                                                  "RewardedVideoStarted", "RewardedVideoClosed"}));

  // The next one comes after the cooldown and, watched to its end, pays.
  run(5.9f);
  // The cooldown runs from the close: the frame after the click and 354 more are 355, short of the
  // 360 in 6 s. The next 6 pass it.
  EXPECT_FALSE(ads->IsRewardedVideoAvailable());
  run(0.1f);
  ASSERT_TRUE(ads->IsRewardedVideoAvailable());
  log.take();
  ads->ShowRewardedVideo();
  run(4.9f);
  EXPECT_EQ(log.take(), (std::vector<std::string>{"RewardedVideoOpened", "RewardedVideoAvailabilityChanged",
                                                  "RewardedVideoStarted"}));
  // 294 frames have played, and these 6 complete the 300 of a 5 s video, which then closes without
  // a click.
  run(0.1f);
  EXPECT_EQ(log.take(), (std::vector<std::string>{"RewardedVideoEnded", "RewardedVideoRewarded", "RewardedVideoClosed"}));
  EXPECT_EQ(ads->panel(), nullptr);
}

TEST_F(HouseAdsTest, APausedAppHoldsTheVideo) {
  run(1.0f);
  ads->ShowRewardedVideo();
  HouseAdPanel* panel = ads->panel();
  run(1.0f);
  ads->OnApplicationPause(true);
  run(10.0f);
  // One second of five is 0.2, and the 600 frames stepped while paused have added nothing.
  EXPECT_NEAR(panel->progressFill->fillAmount, 0.2f, 0.01f);
  ads->OnApplicationPause(false);
  run(3.9f);
  // The log is not taken in this test, so the counts cover everything since the fixture was built.
  EXPECT_EQ(std::count(log.names.begin(), log.names.end(), "RewardedVideoRewarded"), 0);
  run(0.1f);
  EXPECT_EQ(std::count(log.names.begin(), log.names.end(), "RewardedVideoRewarded"), 1)
      << "the five seconds count only while the app runs";
}

TEST(HouseAdsStartTest, AKeyThatIsNotValidLeavesTheAdsOff) {
  test::TempDir dir;
  Engine engine(EngineConfig{dir.path(), CUBEWORTH_ASSET_DIR});
  HouseAds& ads = InstallHouseAds(engine);
  EventLog log;
  log.listen(ads);
  // The same digits as the fixture's key, refused for their upper-case letters.
  ads.Init("C0B3A7E1", {AdUnit::RewardedVideo, AdUnit::Interstitial});
  ads.LoadInterstitial();
  for (int i = 0; i < 600; ++i) engine.Step(FRAME);
  EXPECT_EQ(log.take(), std::vector<std::string>{"InterstitialLoadFailed"});
  EXPECT_FALSE(ads.IsRewardedVideoAvailable());
}

}  // namespace
}  // namespace cw

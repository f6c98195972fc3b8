#pragma once
// The headless twin of the ad SDK: it records what the game asks, answers the readiness
// questions from two flags the test sets, and hands over the events the test raises in the
// next delivery phase, as a real provider would.
//
//   ScriptedAdService& ads = InstallScriptedAdService(engine);
//   ads.rewardedVideoAvailable = true;
//   ads.Raise(AdEvent::Of(AdEventType::RewardedVideoRewarded));
//   ... run a frame ...
//   EXPECT_EQ(ads.callNames(), (std::vector<std::string>{"Init", "LoadInterstitial"}));
#include <string>
#include <vector>

#include "platform/ads/ad_service.hpp"

namespace cw {

class ScriptedAdService : public AdService {
 public:
  struct Call {
    std::string name;
    // Game time of the call.
    double time = 0.0;
  };

  explicit ScriptedAdService(Engine& engine) : AdService(engine) {}

  bool interstitialReady = false;
  bool rewardedVideoAvailable = false;

  // Every call in order. Init also keeps its arguments, OnApplicationPause its flag.
  std::vector<Call> calls;
  std::string appKey;
  std::vector<AdUnit> units;
  std::vector<bool> pauses;

  std::vector<std::string> callNames() const;
  // Game times of the calls with that name.
  std::vector<double> timesOf(const std::string& name) const;

  // Delivered in the next delivery phase.
  void Raise(AdEvent event) { Emit(std::move(event)); }

  void SetClientSideCallbacks(bool enabled) override;
  Pending<std::string> RequestAdvertiserId() override;
  bool ValidateIntegration() override;
  void Init(const std::string& key, const std::vector<AdUnit>& adUnits) override;
  void LoadInterstitial() override;
  bool IsInterstitialReady() const override { return interstitialReady; }
  // Uses up the ready interstitial, as a show does.
  void ShowInterstitial() override;
  bool IsRewardedVideoAvailable() const override { return rewardedVideoAvailable; }
  void ShowRewardedVideo() override;
  void OnApplicationPause(bool paused) override;

 private:
  void record(std::string name);
};

// Installs a scripted twin as the engine's AdService and returns it.
ScriptedAdService& InstallScriptedAdService(Engine& engine);

}  // namespace cw

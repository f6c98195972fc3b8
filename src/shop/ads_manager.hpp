#pragma once
// The ads of the run. It lives in the start-up scene and stays for the whole run: it starts the
// ad provider, loads the first interstitial half a second later together with the switch to
// the next scene (build index 1), and decides at each level start whether an interstitial is
// shown. A scene builder only adds it to an object:
//
//   engine.CreateObject("AdsManager")->AddComponent<AdsManager>();
//
// Its rules and the provider's key come from assets/tuning/ads.json (ads_settings.hpp); the
// provider is the engine's AdService. One per engine: a second copy destroys its object.
#include <vector>

#include "game/interstitial_offer.hpp"
#include "platform/component.hpp"
#include "platform/routine.hpp"
#include "shop/ads_settings.hpp"

namespace cw {

class AdService;
class Engine;

class AdsManager : public Component, public InterstitialOffer {
 public:
  // The provider last reported a rewarded video as available.
  bool RewardLoaded = false;
  // The first interstitial opportunity of the run has passed.
  bool firstInst = false;

  static AdsManager* Instance(const Engine& engine);

  // An interstitial opportunity: never the first of the run; after that one draw in three
  // shows nothing, and otherwise a ready interstitial is shown and the next one loaded 8 s
  // later, or, with none ready, one is loaded 3 s later.
  void ShowInst() override;
  // Logs "VoidLoadAds" and asks the provider for an interstitial.
  void LoadInst();
  // Logs the pause state and tells the provider.
  void OnApplicationPause(bool paused) override;

  const AdsSettings& settings() const { return settings_; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Routine wait();
  Routine LoadInstTimer(float t);
  AdService* ads() const;
  void subscribe(AdService& ads);

  AdsSettings settings_;
  std::vector<int> subscriptions_;
};

}  // namespace cw

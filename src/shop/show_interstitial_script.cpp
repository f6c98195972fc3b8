/*
 * Drives the rewarded video button and pays its coins. A repeating routine shows the button only
 * while a video is available, and a press merely asks the provider to play it. The payment waits
 * for the provider's rewarded event, so starting a video alone earns nothing.
 */
#include "shop/show_interstitial_script.hpp"

#include "game/coins.hpp"
#include "game/game_manager.hpp"
#include "platform/ads/ad_service.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace cw {

AdService* ShowInterstitialScript::ads() const { return engine().service<AdService>(); }

void ShowInterstitialScript::Awake() { settings_ = LoadAdsSettings(engine().assets()); }

void ShowInterstitialScript::Start() {
  started_ = true;
  StartCoroutine(checkRewardEvery());
  if (AdService* service = ads()) {
    rewardSubscription_ =
        service->Subscribe(AdEventType::RewardedVideoRewarded, [this](const AdEvent&) { payReward(); });
  }
}

void ShowInterstitialScript::OnEnable() {
  // A screen hidden and shown again lost its routine with the hiding: the checks start over.
  if (!started_) return;
  // Stopping first keeps a single check loop running however often the screen is shown.
  StopAllCoroutines();
  StartCoroutine(checkRewardEvery());
}

void ShowInterstitialScript::OnDestroy() {
  // 0 stands for no subscription. The handler captures this, so it must not outlive the component.
  if (AdService* service = ads(); service && rewardSubscription_ != 0) service->Unsubscribe(rewardSubscription_);
  rewardSubscription_ = 0;
}

Routine ShowInterstitialScript::checkRewardEvery() {
  for (;;) {
    // Checks before waiting, so the button is right at once instead of after the first interval.
    LoadedReward();
    co_await WaitForSeconds{settings_.rewardCheckInterval};
  }
}

void ShowInterstitialScript::payReward() {
  Log::Write("Ended video");
  GameManager* gm = GameManager::Instance(engine());
  if (!gm) return;
  gm->cash = Coins::Add(gm->cash, settings_.rewardCoins);
  gm->SaveCash();
}

void ShowInterstitialScript::LoadedReward() {
  const AdService* service = ads();
  if (ButtonReward) ButtonReward->SetActive(service && service->IsRewardedVideoAvailable());
}

void ShowInterstitialScript::ShowRewardAddMoney() {
  Log::Write("Show video");
  if (AdService* service = ads()) service->ShowRewardedVideo();
}

void ShowInterstitialScript::ShowInterstitialButtonClicked() {
  Log::Write("ShowInterstitialButtonClicked");
  AdService* service = ads();
  if (service && service->IsInterstitialReady()) {
    service->ShowInterstitial();
  } else {
    Log::Write("Interstitial not ready");
  }
}

}  // namespace cw

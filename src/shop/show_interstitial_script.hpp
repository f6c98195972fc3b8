#pragma once
// The rewarded-video button of a screen that offers coins for a video. ButtonReward is shown
// exactly when the provider has a video (checked at once and then every 10 s), and every
// rewarded event while the script lives pays 20 coins into GameManager's cash and stores the
// balance. The scene binds ShowRewardAddMoney to the button, and keeps the button apart from
// the script's own object (a child of it, say): hiding the button must not stop the checks.
#include "platform/component.hpp"
#include "platform/routine.hpp"
#include "shop/ads_settings.hpp"

namespace cw {

class AdService;
class GameObject;

class ShowInterstitialScript : public Component {
 public:
  GameObject* ButtonReward = nullptr;

  // Logs "Show video" and asks the provider to show a rewarded video.
  void ShowRewardAddMoney();
  // For a button that shows an interstitial when one is ready.
  void ShowInterstitialButtonClicked();
  // ButtonReward is shown exactly when a rewarded video is available.
  void LoadedReward();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Routine checkRewardEvery();
  void payReward();
  AdService* ads() const;

  AdsSettings settings_;
  bool started_ = false;
  int rewardSubscription_ = 0;
};

}  // namespace cw

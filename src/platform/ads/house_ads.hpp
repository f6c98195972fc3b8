#pragma once
// The game's own ad provider: instead of a network's ads it shows the game's promotions (a
// level, the shop, the editor) as full-screen panels. An interstitial is a promotion whose
// close button can be used after closeDelay seconds; pressing the promotion reports its action
// and closes the panel. A rewarded video is a promotion with a bar that fills for videoSeconds;
// only a video that runs to its end is rewarded, closing it early pays nothing. Loads take
// loadSeconds, and after a panel of a kind closes the next of that kind is ready no sooner
// than its cooldown. The clock is unscaled time, held while the app is paused.
//
//   InstallHouseAds(engine);   // settings and promotions from the assets
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_service.hpp"
#include "platform/ads/house_ads_settings.hpp"

namespace cw {

class HouseAdPanel;

class HouseAds : public AdService {
 public:
  HouseAds(Engine& engine, HouseAdsSettings settings, std::vector<HousePromotion> promotions);
  // Takes a panel still showing down with it.
  ~HouseAds() override;

  void SetClientSideCallbacks(bool enabled) override { clientSideCallbacks_ = enabled; }
  // House ads track nobody: the id is empty.
  Pending<std::string> RequestAdvertiserId() override;
  bool ValidateIntegration() override;
  void Init(const std::string& appKey, const std::vector<AdUnit>& units) override;
  void LoadInterstitial() override;
  bool IsInterstitialReady() const override { return interstitial_ == Load::Ready; }
  void ShowInterstitial() override;
  bool IsRewardedVideoAvailable() const override { return rewardedAvailable_; }
  void ShowRewardedVideo() override;
  void OnApplicationPause(bool paused) override { paused_ = paused; }

  // The panel on screen, or null.
  HouseAdPanel* panel() const { return panel_; }

 protected:
  void Tick() override;

 private:
  enum class Load { Idle, Loading, Ready };
  enum class Showing { None, Interstitial, RewardedVideo };

  bool due(double at) const;
  void refreshInterstitial();
  void refreshRewardedVideo();
  const HousePromotion* nextPromotion();
  void adopt(HouseAdPanel* panel, Showing kind);
  // Takes the panel down and starts its kind's cooldown.
  void closePanel();
  void closeInterstitial();
  void closeRewardedVideo(bool watchedToTheEnd);

  HouseAdsSettings settings_;
  std::vector<HousePromotion> promotions_;
  std::size_t nextPromotion_ = 0;

  bool initialised_ = false;
  bool interstitialUnit_ = false;
  bool rewardedUnit_ = false;
  bool clientSideCallbacks_ = false;
  bool paused_ = false;
  // Seconds of unscaled time the provider has been running, not counting pauses.
  double clock_ = 0.0;

  Load interstitial_ = Load::Idle;
  double interstitialLoadedAt_ = 0.0;
  double interstitialCooldownUntil_ = 0.0;
  bool rewardedAvailable_ = false;
  double rewardedLoadedAt_ = 0.0;
  double rewardedCooldownUntil_ = 0.0;

  Showing showing_ = Showing::None;
  HouseAdPanel* panel_ = nullptr;
  double shownAt_ = 0.0;

  std::vector<PendingSource<std::string>> advertiserIds_;
};

// Installs house ads with the settings and promotions of the engine's assets as its AdService.
HouseAds& InstallHouseAds(Engine& engine);

}  // namespace cw

#pragma once
// The game's side of the ads, from assets/tuning/ads.json: the provider's key and units, when
// interstitials are offered and reloaded, and what a rewarded video pays.
#include <string>
#include <vector>

#include "platform/ads/ad_service.hpp"

namespace cw {

class AssetStore;

struct AdsSettings {
  // No key in code: a missing file leaves it empty, which the provider refuses.
  std::string appKey;
  std::vector<AdUnit> adUnits{AdUnit::RewardedVideo, AdUnit::Interstitial};
  float sceneLoadDelay = 0.5f;
  int interstitialDraw = 12;
  int interstitialDrawLosesUpTo = 3;
  float reloadAfterShown = 8.0f;
  float reloadWhenNoneReady = 3.0f;
  int rewardCoins = 20;
  float rewardCheckInterval = 10.0f;
};

// Missing values keep the defaults above; a damaged file, value or unit name is logged.
AdsSettings LoadAdsSettings(const AssetStore& assets);

}  // namespace cw

#pragma once
// What the house ads show and when: their timings from the "houseAds" object of
// assets/tuning/ads.json, their promotions from assets/ads/promotions.json.
#include <string>
#include <vector>

namespace cw {

class AssetStore;

struct HouseAdsSettings {
  // Seconds a load takes, interstitial or rewarded video.
  float loadSeconds = 1.0f;
  // Seconds after a panel closes before the next of its kind can be ready.
  float interstitialCooldown = 20.0f;
  float rewardedVideoCooldown = 30.0f;
  // Seconds before an interstitial's close button can be used.
  float closeDelay = 3.0f;
  // Seconds a rewarded video runs.
  float videoSeconds = 5.0f;
  // Canvas order of the panels: over every other interface.
  int sortOrder = 1000;
};

// One part of the game that a panel shows off.
struct HousePromotion {
  std::string title;
  // A picture asset; empty for none.
  std::string picture;
  // What a click asks the game to do ("level:3", "shop", "editor").
  std::string action;
};

// The one file of ad settings: the game's rules and, under "houseAds", the provider's.
inline constexpr const char* ADS_SETTINGS_ASSET = "tuning/ads";
inline constexpr const char* HOUSE_PROMOTIONS_ASSET = "ads/promotions";

// Missing values keep the defaults above; a damaged file or value is logged.
HouseAdsSettings LoadHouseAdsSettings(const AssetStore& assets);
// The promotions in the file's order; an entry without a title or an action is skipped
// with a log line, and a missing or damaged file gives none.
std::vector<HousePromotion> LoadHousePromotions(const AssetStore& assets);

}  // namespace cw

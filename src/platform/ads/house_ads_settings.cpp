/*
 * Reads the house ads' timings and promotions from two JSON assets. Problems are logged and not
 * raised: without a readable settings document the defaults of HouseAdsSettings are returned, and
 * without a readable promotion list the result is empty, which makes HouseAds refuse to load
 * interstitials.
 */
#include "platform/ads/house_ads_settings.hpp"

#include "platform/json/json_value.hpp"
#include "platform/log.hpp"

namespace cw {
namespace {

// Each field is read on its own, so an error in one is logged and the remaining ones are still
// read.
template <class T>
void readInto(const JsonValue& object, const char* key, T& field) {
  std::string error;
  if (!object[key].readOptional(field, &error)) Log::Write(error);
}

}  // namespace

HouseAdsSettings LoadHouseAdsSettings(const AssetStore& assets) {
  HouseAdsSettings settings;
  const auto doc = ReadJsonAsset(assets, ADS_SETTINGS_ASSET);
  if (!doc) {
    Log::Write(doc.error() + "; house ads keep their built-in timings");
    return settings;
  }
  const JsonValue house = (*doc)["houseAds"];
  readInto(house, "loadSeconds", settings.loadSeconds);
  readInto(house, "interstitialCooldown", settings.interstitialCooldown);
  readInto(house, "rewardedVideoCooldown", settings.rewardedVideoCooldown);
  readInto(house, "closeDelay", settings.closeDelay);
  readInto(house, "videoSeconds", settings.videoSeconds);
  readInto(house, "sortOrder", settings.sortOrder);
  return settings;
}

std::vector<HousePromotion> LoadHousePromotions(const AssetStore& assets) {
  std::vector<HousePromotion> promotions;
  const auto doc = ReadJsonAsset(assets, HOUSE_PROMOTIONS_ASSET);
  if (!doc) {
    Log::Write(doc.error() + "; house ads have nothing to promote");
    return promotions;
  }
  const auto list = (*doc)["promotions"].optionalArray();
  if (!list) {
    Log::Write(list.error());
    return promotions;
  }
  for (const JsonValue& entry : *list) {
    HousePromotion promotion;
    const auto title = entry["title"].as<std::string>();
    const auto action = entry["action"].as<std::string>();
    // The picture may be left out; the card then shows the title alone.
    const auto picture = entry["picture"].optional<std::string>("");
    // The results are tested before title and action are dereferenced, so this order matters. One
    // bad entry is skipped and the rest of the list is kept, in file order, which is also the
    // order of showing.
    if (!title || !action || !picture || title->empty() || action->empty()) {
      Log::Write(entry.where() + ": a promotion needs a title and an action; skipped");
      continue;
    }
    promotions.push_back({*title, *picture, *action});
  }
  return promotions;
}

}  // namespace cw

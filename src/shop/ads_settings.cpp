/*
 * Builds the ad settings by laying the JSON asset's values over the struct's defaults, one key at
 * a time.
 */
#include "shop/ads_settings.hpp"

#include "platform/ads/house_ads_settings.hpp"
#include "platform/asset_store.hpp"
#include "platform/json/json_value.hpp"
#include "platform/log.hpp"

namespace cw {
namespace {

template <class T>
void readInto(const JsonValue& doc, const char* key, T& field) {
  std::string error;
  if (!doc[key].readOptional(field, &error)) Log::Write(error);
}

}  // namespace

AdsSettings LoadAdsSettings(const AssetStore& assets) {
  AdsSettings settings;
  const auto doc = ReadJsonAsset(assets, ADS_SETTINGS_ASSET);
  if (!doc) {
    Log::Write(doc.error() + "; ads keep their built-in rules and have no key");
    return settings;
  }
  readInto(*doc, "appKey", settings.appKey);
  readInto(*doc, "sceneLoadDelay", settings.sceneLoadDelay);
  readInto(*doc, "interstitialDraw", settings.interstitialDraw);
  readInto(*doc, "interstitialDrawLosesUpTo", settings.interstitialDrawLosesUpTo);
  readInto(*doc, "reloadAfterShown", settings.reloadAfterShown);
  readInto(*doc, "reloadWhenNoneReady", settings.reloadWhenNoneReady);
  readInto(*doc, "rewardCoins", settings.rewardCoins);
  readInto(*doc, "rewardCheckInterval", settings.rewardCheckInterval);

  const auto units = (*doc)["adUnits"].optionalArray();
  if (!units) {
    Log::Write(units.error());
  } else if ((*doc)["adUnits"].exists()) {
    settings.adUnits.clear();
    for (const JsonValue& entry : *units) {
      const auto name = entry.as<std::string>();
      // An entry that is not a string takes the same path as an unknown name: logged with its
      // position and skipped.
      const auto unit = name ? AdUnitFromName(*name) : std::nullopt;
      if (unit) {
        settings.adUnits.push_back(*unit);
      } else {
        Log::Write(entry.where() + ": not an ad unit; skipped");
      }
    }
  }
  return settings;
}

}  // namespace cw

#pragma once
// Tuning of the level hazards, from assets/tuning/hazards.json.
#include "platform/asset_store.hpp"

namespace cw {

struct HazardTuning {
  float arrowSpeed = 10.0f;
  float arrowInterval = 2.0f;
  float lavaScrollSpeed = 0.1f;
  bool lavaScrollX = false;
  bool lavaScrollY = true;
};

// Missing or damaged values keep the defaults above, with a log line for a damaged file.
HazardTuning LoadHazardTuning(const AssetStore& assets);

}  // namespace cw

#pragma once
// Tuning of the level hazards, from assets/tuning/hazards.json.
#include <glm/vec3.hpp>

#include "platform/asset_store.hpp"

namespace cw {

struct HazardTuning {
  float arrowSpeed = 10.0f;
  float arrowInterval = 2.0f;
  float lavaScrollSpeed = 0.1f;
  bool lavaScrollX = false;
  bool lavaScrollY = true;
  float arrowTrailLength = 2.5f;
  float trampolineSquash = 0.5f;
  float trampolineSettleSeconds = 0.45f;
  glm::vec3 checkpointTakenColor{0.25f, 0.9f, 0.35f};
};

// Missing or damaged values keep the defaults above, with a log line for a damaged file.
HazardTuning LoadHazardTuning(const AssetStore& assets);

}  // namespace cw

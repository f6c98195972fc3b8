#pragma once
// How a level looks, from assets/tuning/look.json: the sky and sun, the light on block faces,
// the fog by view distance and quality preset, the point lights each preset allows and the
// characters' shadows. A missing or damaged file or value keeps the built-in one (logged).
#include <vector>

#include "platform/asset_store.hpp"
#include "platform/render/atmosphere.hpp"
#include "platform/render/lighting.hpp"

namespace cw {

struct LookPreset {
  float fogStart = 0.45f;  // where the fog begins, as a share of where it ends
  float fogReach = 1.0f;   // share of the loaded distance the fog may end at
  int pointLights = 0;
};

struct LookTuning {
  Sky sky;
  DirectionalLight light;
  // The fog is full this many units before the nearest edge of the loaded world, and no nearer
  // than fogMinEnd.
  float fogEdgeMargin = 1.5f;
  float fogMinEnd = 6.0f;
  std::vector<LookPreset> presets{LookPreset{}};  // by quality level; the last serves higher levels
  float shadowOpacity = 0.5f;
  float shadowFadeHeight = 8.0f;
  float shadowSpread = 0.08f;
  float shadowRadiusScale = 0.9f;  // of the character's capsule radius

  const LookPreset& preset(int qualityLevel) const;
  // The world keeps the columns from viewDistance chunks behind the character's column to
  // viewDistance - 1 ahead of it, so its nearest edge lies (viewDistance - 1) columns away.
  Fog FogFor(int viewDistance, int qualityLevel, float chunkWidth) const;
};

LookTuning LoadLookTuning(const AssetStore& assets);

}  // namespace cw

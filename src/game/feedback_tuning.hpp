#pragma once
// Tuning of what play tells the player, from assets/tuning/feedback.json: the death flash, the
// checkpoint message and the landing sound's volume by the height fallen.
#include "platform/asset_store.hpp"

namespace cw {

struct FeedbackTuning {
  float flashAlpha = 0.45f;
  float flashSeconds = 0.35f;
  float messageSeconds = 1.6f;
  // A landing from at most this far up is a step and makes no sound.
  float landingQuietFall = 1.25f;
  // From this fall on the landing sounds at full volume.
  float landingLoudFall = 12.0f;
  // The volume just above a step.
  float landingMinVolume = 0.2f;
};

// Missing or damaged values keep the defaults above, with a log line for a damaged file.
FeedbackTuning LoadFeedbackTuning(const AssetStore& assets);

// The landing sound's volume (0..1) after falling `fall` units: none for a step, then growing
// linearly from landingMinVolume to 1 at landingLoudFall.
float LandingVolume(float fall, const FeedbackTuning& tuning);

}  // namespace cw

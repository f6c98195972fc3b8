/*
 * Reads the feedback values over their defaults and turns a fall's height into a landing volume.
 */
#include "game/feedback_tuning.hpp"

#include <algorithm>

#include "game/tuning_file.hpp"

namespace cw {

FeedbackTuning LoadFeedbackTuning(const AssetStore& assets) {
  FeedbackTuning tuning;
  const TuningFile file(assets, "tuning/feedback");
  file.Read("flashAlpha", tuning.flashAlpha);
  file.Read("flashSeconds", tuning.flashSeconds);
  file.Read("messageSeconds", tuning.messageSeconds);
  file.Read("landingQuietFall", tuning.landingQuietFall);
  file.Read("landingLoudFall", tuning.landingLoudFall);
  file.Read("landingMinVolume", tuning.landingMinVolume);
  return tuning;
}

float LandingVolume(float fall, const FeedbackTuning& tuning) {
  // The negated test also makes a NaN fall silent.
  if (!(fall > tuning.landingQuietFall)) return 0.0f;
  const float span = tuning.landingLoudFall - tuning.landingQuietFall;
  // With the defaults a fall of 6.625 gives 5.375 / 10.75 = 0.5, so the volume is 0.2 + 0.8 * 0.5
  // = 0.6. A span of zero or less skips the division and gives full volume.
  const float along = span > 0.0f ? std::clamp((fall - tuning.landingQuietFall) / span, 0.0f, 1.0f) : 1.0f;
  const float quietest = std::clamp(tuning.landingMinVolume, 0.0f, 1.0f);
  return quietest + (1.0f - quietest) * along;
}

}  // namespace cw

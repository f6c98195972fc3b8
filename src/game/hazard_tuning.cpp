/*
 * Fills a HazardTuning from the tuning/hazards asset, starting from the struct's defaults.
 */
#include "game/hazard_tuning.hpp"

#include "game/tuning_file.hpp"

namespace cw {

HazardTuning LoadHazardTuning(const AssetStore& assets) {
  HazardTuning tuning;
  const TuningFile file(assets, "tuning/hazards");
  // Each call pairs a key with the field that already holds its default; a new field needs a line
  // here too, or the asset cannot set it.
  file.Read("arrowSpeed", tuning.arrowSpeed);
  file.Read("arrowInterval", tuning.arrowInterval);
  file.Read("lavaScrollSpeed", tuning.lavaScrollSpeed);
  file.Read("lavaScrollX", tuning.lavaScrollX);
  file.Read("lavaScrollY", tuning.lavaScrollY);
  file.Read("arrowTrailLength", tuning.arrowTrailLength);
  file.Read("trampolineSquash", tuning.trampolineSquash);
  file.Read("trampolineSettleSeconds", tuning.trampolineSettleSeconds);
  file.Read("checkpointTakenColor", tuning.checkpointTakenColor);
  return tuning;
}

}  // namespace cw

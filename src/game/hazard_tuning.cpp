#include "game/hazard_tuning.hpp"

#include "game/tuning_file.hpp"

namespace cw {

HazardTuning LoadHazardTuning(const AssetStore& assets) {
  HazardTuning tuning;
  const TuningFile file(assets, "tuning/hazards");
  file.Read("arrowSpeed", tuning.arrowSpeed);
  file.Read("arrowInterval", tuning.arrowInterval);
  file.Read("lavaScrollSpeed", tuning.lavaScrollSpeed);
  file.Read("lavaScrollX", tuning.lavaScrollX);
  file.Read("lavaScrollY", tuning.lavaScrollY);
  return tuning;
}

}  // namespace cw

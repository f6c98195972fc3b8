/*
 * Reads the icon settings over the struct's defaults, then rounds and bounds the whole-number
 * ones.
 */
#include "level_icons/icon_tuning.hpp"

#include <algorithm>
#include <cmath>

#include "game/tuning_file.hpp"

namespace cw::tools {

IconTuning ReadIconTuning(const AssetStore& assets) {
  const TuningFile doc(assets, LEVEL_ICON_TUNING);
  IconTuning tuning;
  // Whole-number settings pass through floats seeded with the defaults, so a fraction is rounded:
  // 3.6 frames becomes 4.
  float size = static_cast<float>(tuning.size);
  float supersample = static_cast<float>(tuning.supersample);
  float frames = static_cast<float>(tuning.frames);
  doc.Read("size", size);
  doc.Read("supersample", supersample);
  doc.Read("frames", frames);
  doc.Read("pitch", tuning.view.pitch);
  doc.Read("fieldOfView", tuning.view.fieldOfView);
  doc.Read("margin", tuning.view.margin);
  doc.Read("turn", tuning.view.turn);
  doc.Read("turnStep", tuning.view.turnStep);
  // The window is size * supersample pixels wide, so both stay well inside a texture's limit.
  tuning.size = std::clamp(static_cast<int>(std::lround(size)), 16, 1024);
  // With both at their maximum the window is 1024 * 8 = 8192 pixels wide.
  tuning.supersample = std::clamp(static_cast<int>(std::lround(supersample)), 1, 8);
  // At least one frame must be drawn before the icon is read back.
  tuning.frames = std::clamp(static_cast<int>(std::lround(frames)), 1, 600);
  return tuning;
}

}  // namespace cw::tools

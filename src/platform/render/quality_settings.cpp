/*
 * Keeps the presets and the index of the chosen one. The constructor repairs its input, so the
 * list has at least one entry and current_ is a valid index, which the unchecked lookups rely on.
 * The resolution scale is read from the current preset, while the sample count is a copy that may
 * lag behind it.
 */
#include "platform/render/quality_settings.hpp"

#include <algorithm>

#include "platform/log.hpp"

namespace cw {

std::vector<QualityLevel> QualitySettings::DefaultLevels() {
  return {{"Low", 0.5f, 0}, {"Medium", 0.75f, 0}, {"High", 1.0f, 2}, {"Ultra", 1.0f, 4}};
}

QualitySettings::QualitySettings() : QualitySettings(DefaultLevels()) {}

QualitySettings::QualitySettings(std::vector<QualityLevel> levels, int initialLevel) : levels_(std::move(levels)) {
  if (levels_.empty()) levels_.push_back({"Default", 1.0f, 0});
  for (auto& level : levels_) {
    level.resolutionScale = std::clamp(level.resolutionScale, 0.1f, 1.0f);
    level.msaaSamples = std::max(level.msaaSamples, 0);
  }
  // Must follow the empty check, as clamp needs an upper bound of at least 0. With two levels, the
  // default 2 becomes 1.
  current_ = std::clamp(initialLevel, 0, static_cast<int>(levels_.size()) - 1);
  appliedMsaa_ = levels_[static_cast<std::size_t>(current_)].msaaSamples;
}

std::vector<std::string> QualitySettings::names() const {
  std::vector<std::string> out;
  for (const auto& level : levels_) out.push_back(level.name);
  return out;
}

void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
  if (index < 0 || index >= static_cast<int>(levels_.size())) {
    Log::Write("QualitySettings: no quality level " + std::to_string(index));
    return;
  }
  current_ = index;
  // Going from Low to Ultra without the flag raises the scale from 0.5 to 1.0 at once, while
  // msaaSamples() still gives 0.
  if (applyExpensiveChanges) appliedMsaa_ = levels_[static_cast<std::size_t>(index)].msaaSamples;
}

float QualitySettings::resolutionScale() const { return levels_[static_cast<std::size_t>(current_)].resolutionScale; }

}  // namespace cw

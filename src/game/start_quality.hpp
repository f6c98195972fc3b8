#pragma once
// The quality preset a run starts at. A preset the player saved always wins; without one, a
// driver that draws on the CPU (a software renderer) starts at the preset that holds the frame
// rate there, any other at the game's default. The driver names and that preset are data,
// tuning/graphics.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/asset_store.hpp"
#include "platform/result.hpp"

namespace cw {

struct SoftwareRendererRule {
  std::vector<std::string> names;  // pieces of a driver's name, any case
  int qualityLevel = 1;
};

Result<SoftwareRendererRule> LoadSoftwareRendererRule(const AssetStore& assets);

bool IsSoftwareRenderer(std::string_view renderer, const SoftwareRendererRule& rule);

// renderer is the driver's own name (empty when there is none, as headless).
int StartQualityLevel(std::optional<int> stored, std::string_view renderer, const SoftwareRendererRule& rule);

}  // namespace cw

/*
 * Reads the software renderer rule from a JSON asset and applies it to choose the starting preset.
 * Names are put in lower case on loading and the renderer's name on each check, so the comparison
 * ignores case. A fault in the asset returns an error instead of a partly filled rule.
 */
#include "game/start_quality.hpp"

#include <algorithm>
#include <cctype>

#include "game/setting_defaults.hpp"
#include "platform/json/json_value.hpp"

namespace cw {
namespace {

constexpr const char* kRuleAsset = "tuning/graphics";
constexpr std::size_t kMaxNames = 64;

std::string lower(std::string_view text) {
  std::string out(text);
  // Taken as unsigned char because std::tolower is undefined for negative values other than EOF.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

Result<SoftwareRendererRule> LoadSoftwareRendererRule(const AssetStore& assets) {
  Result<JsonValue> doc = ReadJsonAsset(assets, kRuleAsset);
  if (!doc) return Error{doc.error()};
  SoftwareRendererRule rule;
  const JsonValue names = (*doc)["softwareRenderers"];
  if (!names.isArray() || names.size() > kMaxNames) return Error{names.where() + ": a list of at most 64 driver names"};
  for (const JsonValue& name : names.elements()) {
    Result<std::string> text = name.as<std::string>();
    if (!text) return Error{text.error()};
    // An empty piece is found in every string and would make each driver count as a software
    // renderer.
    if (!text->empty()) rule.names.push_back(lower(*text));
  }
  Result<int> level = (*doc)["softwareQualityLevel"].as<int>();
  if (!level) return Error{level.error()};
  rule.qualityLevel = *level;
  return rule;
}

bool IsSoftwareRenderer(std::string_view renderer, const SoftwareRendererRule& rule) {
  const std::string name = lower(renderer);
  return std::any_of(rule.names.begin(), rule.names.end(),
                     [&name](const std::string& piece) { return name.find(piece) != std::string::npos; });
}

int StartQualityLevel(std::optional<int> stored, std::string_view renderer, const SoftwareRendererRule& rule) {
  // The stored level is returned as it is, with no range check here.
  if (stored) return *stored;
  return IsSoftwareRenderer(renderer, rule) ? rule.qualityLevel : SettingDefaults::qualityLevel;
}

}  // namespace cw

#include "game/level_list.hpp"

#include <algorithm>

#include "world/asset_json.hpp"

namespace cw {
namespace {
// Far more than the built-in list will ever hold; bounds a damaged file.
constexpr std::size_t kMaxListedLevels = 1000;
}  // namespace

Result<std::vector<int>> LoadNotAirDieLevels(const AssetStore& assets, const std::string& assetPath) {
  std::string error;
  auto doc = ReadJsonAsset(assets, assetPath, error);
  if (!doc) return Error{error};

  JsonObjectReader top(*doc, assetPath);
  top.allowOnly({"levelsIsNotAirDie", "note"});
  if (top.has("note")) top.text("note", true);
  const auto* entries = top.array("levelsIsNotAirDie", kMaxListedLevels);
  if (!top.ok()) return Error{top.error()};

  std::vector<int> levels;
  for (std::size_t i = 0; i < entries->size(); ++i) {
    const auto& entry = (*entries)[i];
    if (!entry.is_number_integer() || entry.get<long long>() < 1 ||
        entry.get<long long>() > static_cast<long long>(kMaxListedLevels)) {
      return Error{assetPath + ": levelsIsNotAirDie[" + std::to_string(i) +
                          "] must be a level number from 1 to " + std::to_string(kMaxListedLevels)};
    }
    levels.push_back(entry.get<int>());
  }
  return levels;
}

bool IsNotAirDie(const std::vector<int>& levelsIsNotAirDie, int index) {
  return std::find(levelsIsNotAirDie.begin(), levelsIsNotAirDie.end(), index + 1) != levelsIsNotAirDie.end();
}

}  // namespace cw

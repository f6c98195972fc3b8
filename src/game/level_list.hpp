#pragma once
// Scene data of the level list: which built-in levels use the height-10 fall rule.
#include <string>
#include <vector>

#include "platform/asset_store.hpp"
#include "platform/result.hpp"

namespace cw {

// Named in full: the folder's manifest is the level tool's play order, not a list of its files.
inline constexpr const char* kNotAirDieAsset = "levels/not_air_die.json";

// `levelsIsNotAirDie`: level numbers counted from 1 in the built-in list's order. A level list
// that cannot be read starts every level with the ordinary fall rule, so callers may carry on
// with valueOr({}).
Result<std::vector<int>> LoadNotAirDieLevels(const AssetStore& assets,
                                             const std::string& assetPath = kNotAirDieAsset);

// The fall rule of the level at index (counted from 0) of the built-in list.
bool IsNotAirDie(const std::vector<int>& levelsIsNotAirDie, int index);

}  // namespace cw

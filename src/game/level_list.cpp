/*
 * Reads the level numbers with the special fall rule from a JSON asset and answers lookups in them
 * by index.
 */
#include "game/level_list.hpp"

#include <algorithm>

#include "platform/json/json_object_reader.hpp"

namespace cw {
namespace {
// Far more than the built-in list will ever hold; bounds a damaged file.
constexpr std::size_t kMaxListedLevels = 1000;
}  // namespace

Result<std::vector<int>> LoadNotAirDieLevels(const AssetStore& assets, const std::string& assetPath) {
  auto doc = ReadJsonAsset(assets, assetPath);
  if (!doc) return Error{doc.error()};

  JsonObjectReader top(*doc);
  top.allowOnly({"levelsIsNotAirDie", "note"});
  if (top.has("note")) top.text("note", true);
  const JsonValue entries = top.array("levelsIsNotAirDie", kMaxListedLevels);
  // Checked after the reads above and before any entry is used.
  if (!top.ok()) return Error{top.error()};

  std::vector<int> levels;
  for (const JsonValue& entry : entries.elements()) {
    const auto level = entry.as<int>();
    if (!level || *level < 1 || *level > static_cast<int>(kMaxListedLevels)) {
      // One bad entry fails the whole load; the numbers gathered so far are dropped, not returned
      // as a partial list.
      return Error{entry.where() + " must be a level number from 1 to " + std::to_string(kMaxListedLevels)};
    }
    levels.push_back(*level);
  }
  return levels;
}

bool IsNotAirDie(const std::vector<int>& levelsIsNotAirDie, int index) {
  // The list counts from 1 and index from 0, so index 2 looks for the number 3.
  return std::find(levelsIsNotAirDie.begin(), levelsIsNotAirDie.end(), index + 1) != levelsIsNotAirDie.end();
}

}  // namespace cw

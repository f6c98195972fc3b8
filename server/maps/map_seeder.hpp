#pragma once
// Fills a development database with generated maps, so the browser and the benchmarks have
// something to list.
#include "level_folder.hpp"
#include "map_store.hpp"
#include "platform/result.hpp"

namespace cw::maps {

// Adds count maps with small generated levels, made-up authors and a few likes each; the same
// count always gives the same maps.
Result<int> SeedMaps(MapStore& store, LevelFolder& files, int count);

}  // namespace cw::maps

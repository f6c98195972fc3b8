#pragma once
#include <memory>
#include <string>

#include "map_store.hpp"

namespace cw::maps {

// One file in WAL mode; one connection behind a lock, since SQLite writes one at a time anyway.
Result<std::unique_ptr<MapStore>> OpenSqliteMapStore(const std::string& path);

}  // namespace cw::maps

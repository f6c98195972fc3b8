#pragma once
#include <memory>
#include <string>

#include "map_store.hpp"

namespace cw::maps {

// A small pool of connections, so request threads do not queue behind one socket; several
// server processes may share the database.
Result<std::unique_ptr<MapStore>> OpenPostgresMapStore(const std::string& url, int connections);

}  // namespace cw::maps

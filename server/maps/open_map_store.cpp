/*
 * Chooses the backend by the address prefix: either PostgreSQL scheme opens eight connections, and
 * anything else is taken as an SQLite path.
 */
#include "map_store.hpp"
#include "postgres_map_store.hpp"
#include "sqlite_map_store.hpp"

namespace cw::maps {

Result<std::unique_ptr<MapStore>> OpenMapStore(const std::string& url) {
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
    return OpenPostgresMapStore(url, 8);
  }
  // "sqlite:maps.db" becomes "maps.db".
  const std::string path = url.rfind("sqlite:", 0) == 0 ? url.substr(7) : url;
  if (path.empty()) return Error{"the database address names no file"};
  return OpenSqliteMapStore(path);
}

}  // namespace cw::maps

/*
 * Reads and sets the map server addresses in the preferences. The older upload address falls back
 * to the map server's, which falls back to the local default.
 */
#include "sharing/map_server_settings.hpp"

#include "game/pref_keys.hpp"
#include "platform/engine.hpp"
#include "sharing/embedded_map_server.hpp"

namespace cw {

std::string MapServerBaseAddress(Engine& engine) {
  return engine.prefs().GetString(PrefKeys::MapServer, LocalMapServerAddress);
}

std::string OlderUploadBaseAddress(Engine& engine) {
  return engine.prefs().GetString(PrefKeys::OlderUploadServer, MapServerBaseAddress(engine));
}

bool IsMapServerAddress(const std::string& address) {
  for (const std::string scheme : {"http://", "https://"}) {
    // rfind from position 0 matches only at the start, so it works as a prefix test.
    if (address.rfind(scheme, 0) != 0) continue;
    const std::string host = address.substr(scheme.size());
    if (host.empty() || host.find_first_of("/?#@ \t\r\n") != std::string::npos) return false;
    return true;
  }
  return false;
}

bool SetMapServerBaseAddress(Engine& engine, const std::string& address) {
  if (!IsMapServerAddress(address)) return false;
  engine.prefs().SetString(PrefKeys::MapServer, address);
  return true;
}

}  // namespace cw

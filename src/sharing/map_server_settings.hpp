#pragma once
// Where the map server is: a setting in the preference store, which the --map-server flag
// sets. The older upload form has an address of its own.
#include <string>

namespace cw {

class Engine;

// The base address (scheme and host), the bundled local server when none was set.
std::string MapServerBaseAddress(Engine& engine);
std::string OlderUploadBaseAddress(Engine& engine);
// False (and nothing stored) for an address that is not plain http(s)://host[:port].
bool SetMapServerBaseAddress(Engine& engine, const std::string& address);
bool IsMapServerAddress(const std::string& address);

}  // namespace cw

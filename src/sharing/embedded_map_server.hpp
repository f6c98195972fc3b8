#pragma once
// The bundled map server, started beside the game when the map server setting names the local
// default address and nothing answers there, so a fresh machine has a working map browser.
// Two game instances on one machine find the first one's server and share it.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/child_process.hpp"

namespace cw {

// "http://127.0.0.1:8080", the address of the bundled server.
inline constexpr const char* LocalMapServerAddress = "http://127.0.0.1:8080";

// True when something accepts connections at the host and port of the address.
bool MapServerAnswers(const std::string& baseAddress);

class EmbeddedMapServer {
 public:
  // Starts the program (when the address is the local default and nothing answers) with its
  // data in dataDirectory/"map-server"; waits up to a few seconds for it to answer. Empty when
  // nothing was started (another server answers, or the address is not the local one).
  static std::optional<EmbeddedMapServer> StartIfNeeded(const std::string& baseAddress,
                                                        const std::filesystem::path& program,
                                                        const std::filesystem::path& dataDirectory);
  // The bundled program next to the game's own binary.
  static std::filesystem::path ProgramBeside(const std::filesystem::path& gameBinary);

  bool running() { return process_.Running(); }

 private:
  ChildProcess process_;
};

}  // namespace cw

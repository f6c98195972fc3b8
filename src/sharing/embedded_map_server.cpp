/*
 * Starts the bundled map server as a child process when the game is set to the local address and
 * nothing answers there yet. A server counts as answering once a TCP connection succeeds; no
 * request is sent. StartIfNeeded blocks the calling thread while it waits, then gives the child
 * process to the caller inside the returned object.
 */
#include "sharing/embedded_map_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/log.hpp"

namespace cw {
namespace {

constexpr const char* kLocalHost = "127.0.0.1";
// Has to agree with the --listen argument below and with LocalMapServerAddress, or the probe would
// ask a port the server does not open.
constexpr int kLocalPort = 8080;

bool portAnswers(const char* host, int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, host, &addr.sin_addr);
  // Loopback: a closed port refuses at once, so a blocking connect costs nothing.
  const bool open = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return open;
}

// Drops trailing slashes, so that the local address compares equal whether or not it was written
// with them.
std::string trimmed(std::string address) {
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

}  // namespace

bool MapServerAnswers(const std::string& baseAddress) {
  if (trimmed(baseAddress) != LocalMapServerAddress) return true;  // only the local one is probed
  return portAnswers(kLocalHost, kLocalPort);
}

std::filesystem::path EmbeddedMapServer::ProgramBeside(const std::filesystem::path& gameBinary) {
  const auto folder = gameBinary.parent_path();
  // The game binary's own folder comes first. If neither program exists, that first path is
  // returned unchecked.
  for (const auto& candidate : {folder / "cubeworth-maps", folder / "server" / "maps" / "cubeworth-maps"}) {
    if (std::filesystem::exists(candidate)) return candidate;
  }
  return folder / "cubeworth-maps";
}

std::optional<EmbeddedMapServer> EmbeddedMapServer::StartIfNeeded(const std::string& baseAddress,
                                                                   const std::filesystem::path& program,
                                                                   const std::filesystem::path& dataDirectory) {
  if (trimmed(baseAddress) != LocalMapServerAddress || portAnswers(kLocalHost, kLocalPort)) return std::nullopt;
  const auto data = dataDirectory / "map-server";
  std::error_code ec;
  std::filesystem::create_directories(data, ec);
  auto child = ChildProcess::Start(program, {"--listen", "127.0.0.1:8080", "--data-dir", data.string(), "--exit-with-parent"},
                                   data / "server.log");
  if (!child) {
    Log::Warn("Map server: " + child.error() + "; the map browser stays empty");
    return std::nullopt;
  }
  EmbeddedMapServer server;
  server.process_ = std::move(*child);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Probes about every 20 ms for up to 5 seconds, and stops early if the child has exited.
  while (std::chrono::steady_clock::now() < until && server.process_.Running()) {
    if (portAnswers(kLocalHost, kLocalPort)) {
      Log::Write("Map server: started the bundled server at " + std::string(LocalMapServerAddress));
      return server;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Log::Warn("Map server: the bundled server did not start; see " + (data / "server.log").string());
  // The child may still be running without having answered, so it is handed over here too. A value
  // in the result therefore does not prove that the server is up.
  return server;
}

}  // namespace cw

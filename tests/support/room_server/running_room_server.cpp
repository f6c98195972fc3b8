/*
 * Launches the room server with its log in a temporary directory and learns the chosen port from
 * that log. The same file then serves log() and WaitForLog, so tests can follow what the server
 * reports while it runs.
 */
#include "support/room_server/running_room_server.hpp"

#include <thread>

#include "support/listening_server.hpp"

namespace cw::test {

std::unique_ptr<RunningRoomServer> RunningRoomServer::Start(std::vector<std::string> extraArgs) {
  auto server = std::unique_ptr<RunningRoomServer>(new RunningRoomServer);
  std::vector<std::string> args = {"--listen", "127.0.0.1:0"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  const auto port = StartListeningServer(server->process_, CUBEWORTH_ROOMS_BINARY, args, server->dir_.path() / "server.log",
                                         std::chrono::seconds(10));
  // Returning null also destroys the half-started object, whose destructor stops the process.
  if (!port) return nullptr;
  server->port_ = *port;
  return server;
}

RunningRoomServer::~RunningRoomServer() { process_.Stop(); }

std::string RunningRoomServer::address() const { return "127.0.0.1:" + std::to_string(port_); }

std::string RunningRoomServer::log() const { return ReadWholeText(dir_.path() / "server.log"); }

// Searches the whole log each time, so text written before the call matches too.
bool RunningRoomServer::WaitForLog(const std::string& text, std::chrono::milliseconds timeout) const {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < until) {
    if (log().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // One last look catches text that arrived during the final sleep, and makes a zero timeout a
  // single check.
  return log().find(text) != std::string::npos;
}

}  // namespace cw::test

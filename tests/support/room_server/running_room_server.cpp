#include "support/room_server/running_room_server.hpp"

#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace cw::test {

std::unique_ptr<RunningRoomServer> RunningRoomServer::Start(std::vector<std::string> extraArgs) {
  auto server = std::unique_ptr<RunningRoomServer>(new RunningRoomServer);
  std::vector<std::string> args = {"--listen", "127.0.0.1:0"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  auto process = ChildProcess::Start(CUBEWORTH_ROOMS_BINARY, args, server->dir_.path() / "server.log");
  if (!process) return nullptr;
  server->process_ = std::move(*process);
  const std::regex listening("\"event\":\"listening\".*\"port\":([0-9]+)");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until && server->process_.Running()) {
    std::smatch m;
    const std::string text = server->log();
    if (std::regex_search(text, m, listening)) {
      server->port_ = static_cast<std::uint16_t>(std::stoi(m[1]));
      return server;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return nullptr;
}

RunningRoomServer::~RunningRoomServer() { process_.Stop(); }

std::string RunningRoomServer::address() const { return "127.0.0.1:" + std::to_string(port_); }

std::string RunningRoomServer::log() const {
  std::ifstream in(dir_.path() / "server.log");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool RunningRoomServer::WaitForLog(const std::string& text, std::chrono::milliseconds timeout) const {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < until) {
    if (log().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return log().find(text) != std::string::npos;
}

}  // namespace cw::test

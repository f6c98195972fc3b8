#pragma once
// The real room server program, started on a free loopback port for one test and stopped after.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/child_process.hpp"
#include "support/temp_dir.hpp"

namespace cw::test {

class RunningRoomServer {
 public:
  static std::unique_ptr<RunningRoomServer> Start(std::vector<std::string> extraArgs = {});
  ~RunningRoomServer();

  std::uint16_t port() const { return port_; }
  // "127.0.0.1:PORT"
  std::string address() const;
  std::string log() const;
  // Waits until the log holds the text (true) or the time runs out (false).
  bool WaitForLog(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
  bool running() { return process_.Running(); }
  void Stop() { process_.Stop(); }
  pid_t pid() const { return process_.pid(); }

 private:
  TempDir dir_;
  ChildProcess process_;
  std::uint16_t port_ = 0;
};

}  // namespace cw::test

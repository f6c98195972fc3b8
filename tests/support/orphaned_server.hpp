#pragma once
// A server a game started for itself must not outlive the game: a game that is killed cannot
// stop it. This starts the server from a stand-in for the game (a shell), kills the shell and
// says whether the server then ended by itself.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/child_process.hpp"

namespace cw::test {

struct OrphanOutcome {
  bool ranWithItsGame = false;
  bool endedAfterIt = false;
};

// `args` are the server's flags; the server's log goes to `dir`.
inline OrphanOutcome RunServerAndKillItsGame(const std::string& binary, const std::vector<std::string>& args,
                                             const std::filesystem::path& dir) {
  std::string command = "\"$0\"";
  std::vector<std::string> shellArgs = {"-c", "", binary};
  for (std::size_t i = 0; i < args.size(); ++i) {
    command += " \"$" + std::to_string(i + 1) + "\"";
    shellArgs.push_back(args[i]);
  }
  const std::filesystem::path pidFile = dir / "server.pid";
  shellArgs.push_back(pidFile.string());
  command += " > \"$" + std::to_string(args.size() + 1) + ".log\" 2>&1 & echo $! > \"$" + std::to_string(args.size() + 1) +
             "\"; sleep 30";
  shellArgs[1] = command;
  OrphanOutcome outcome;
  auto game = ChildProcess::Start("/bin/sh", shellArgs, dir / "game.log");
  if (!game) return outcome;
  for (int i = 0; i < 200 && !std::filesystem::exists(pidFile); ++i) usleep(10'000);
  int serverPid = 0;
  std::ifstream(pidFile) >> serverPid;
  if (serverPid <= 0) return outcome;
  usleep(200'000);
  outcome.ranWithItsGame = ::kill(serverPid, 0) == 0;
  ::kill(game->pid(), SIGKILL);
  game->Stop();
  for (int i = 0; i < 400 && !outcome.endedAfterIt; ++i) {
    usleep(10'000);
    // Reaped by init once it exits; until then it may linger as a zombie, which counts as ended.
    std::ifstream status("/proc/" + std::to_string(serverPid) + "/status");
    std::string line, state;
    while (std::getline(status, line)) {
      if (line.rfind("State:", 0) == 0) state = line;
    }
    outcome.endedAfterIt = !status.is_open() || state.find('Z') != std::string::npos;
  }
  if (!outcome.endedAfterIt) ::kill(serverPid, SIGKILL);
  return outcome;
}

}  // namespace cw::test

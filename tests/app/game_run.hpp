#pragma once
// Runs the game binary as a shell would, for the tests that drive it from its command line.
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace cw::test {

struct GameRun {
  int status = -1;
  std::string output;  // stdout and stderr together
};

inline std::string ShellQuoted(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// environment: "NAME=value " assignments put before the command, already quoted.
inline GameRun RunGameBinary(const std::vector<std::string>& args, const std::string& environment = "") {
  std::string command = environment + ShellQuoted(CUBEWORTH_BINARY);
  for (const std::string& arg : args) command += " " + ShellQuoted(arg);
  command += " 2>&1";
  GameRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace cw::test

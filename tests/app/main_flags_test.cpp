// What the game binary prints while it runs.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

struct GameRun {
  int status = -1;
  std::string output;  // stdout and stderr together
};

std::string shellQuoted(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

GameRun runGame(const std::vector<std::string>& args) {
  std::string command = shellQuoted(CUBEWORTH_BINARY);
  for (const std::string& arg : args) command += " " + shellQuoted(arg);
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

// The log file's messages, without the time stamp the file puts in front.
std::vector<std::string> logMessages(const fs::path& file) {
  std::vector<std::string> messages;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    const auto stamp = line.find("] ");
    if (stamp != std::string::npos) messages.push_back(line.substr(stamp + 2));
  }
  return messages;
}

class GameBinaryFlagsTest : public ::testing::Test {
 protected:
  std::vector<std::string> headless(std::vector<std::string> extra) {
    std::vector<std::string> args = {"--data-dir", (dir.path() / "data").string(), "--headless"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  cw::test::TempDir dir;
};

TEST_F(GameBinaryFlagsTest, ConsoleShowsEveryLogLineOnlyWhenVerbose) {
  const fs::path logFile = dir.path() / "data" / "Cubeworth.log";
  const GameRun quiet = runGame(headless({"--level", "level_1", "--frames", "10"}));
  ASSERT_EQ(quiet.status, 0) << quiet.output;
  const std::vector<std::string> logged = logMessages(logFile);
  ASSERT_FALSE(logged.empty()) << "the log file keeps every line";
  for (const std::string& message : logged) {
    EXPECT_EQ(quiet.output.find(message), std::string::npos) << "printed without --verbose: " << message;
  }

  const GameRun verbose = runGame(headless({"--level", "level_1", "--frames", "10", "--verbose"}));
  ASSERT_EQ(verbose.status, 0) << verbose.output;
  for (const std::string& message : logMessages(logFile)) {
    EXPECT_NE(verbose.output.find(message), std::string::npos) << "not printed with --verbose: " << message;
  }
}

}  // namespace

// The game binary's answer to flags and levels it cannot use, and what it prints while it runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game_run.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

using cw::test::GameRun;
using cw::test::ShellQuoted;

// The command goes through a shell, so the folder is quoted and the assignment ends in a space
// that parts it from the binary. An empty assetDir adds no assignment and leaves the inherited
// environment as it is.
GameRun runGame(const std::vector<std::string>& args, const std::string& assetDir = "") {
  return cw::test::RunGameBinary(args, assetDir.empty() ? "" : "CUBEWORTH_ASSET_DIR=" + ShellQuoted(assetDir) + " ");
}

// CUBEWORTH_SOURCE_DIR must be set when the tests run, since a path cannot be built from the null
// that getenv returns otherwise.
fs::path sourceAssets() { return fs::path(std::getenv("CUBEWORTH_SOURCE_DIR")) / "assets"; }

// The log file's messages, without the time stamp the file puts in front.
std::vector<std::string> logMessages(const fs::path& file) {
  std::vector<std::string> messages;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    // The cut is at the first "] ", so "[stamp] a] b" gives "a] b". A line without that mark is
    // left out.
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

TEST_F(GameBinaryFlagsTest, BadFlagStopsTheRunBeforeItStarts) {
  // Each row needs a flag and at least one value, because the messages read flag[1]. In {"--at",
  // "1", "2"} the third number is missing, so the --report-position added below stands in its
  // place.
  const std::vector<std::vector<std::string>> cases = {
      {"--width", "0"},          {"--height", "-720"},        {"--width", "wide"},
      {"--frames", "-5"},        {"--screenshot", "shot.jpg"}, {"--screenshot", "shot"},
      {"--at", "1", "nan", "3"}, {"--at", "1", "2", "inf"},   {"--at", "1", "2x", "3"},
      {"--at", "1", "2"},        {"--view", "-inf", "0"},     {"--view", "20", "up"},
  };
  for (const auto& flag : cases) {
    std::vector<std::string> args = headless(flag);
    // A run that went ahead would print the word "position", so its absence shows that the game
    // stopped first. The refusal must not quote this flag either, because the search takes the
    // word anywhere in the output.
    args.push_back("--report-position");
    const GameRun run = runGame(args);
    // A binary ended by a signal gives status -1 and passes here too; the flag's name in the
    // output is what tells a refusal from a crash.
    EXPECT_NE(run.status, 0) << flag[0] << ' ' << flag[1] << ": " << run.output;
    EXPECT_NE(run.output.find(flag[0]), std::string::npos) << "the message names the flag: " << run.output;
    EXPECT_EQ(run.output.find("position"), std::string::npos) << "the game ran: " << run.output;
  }
}

TEST_F(GameBinaryFlagsTest, UntilClosedAndZeroFramesAreAccepted) {
  // RunGameBinary reads until the game closes its output, so a headless run with -1 has to end by
  // itself for this test to return.
  for (const std::string frames : {"-1", "0"}) {
    const GameRun run = runGame(headless({"--level", "level_1", "--frames", frames}));
    EXPECT_EQ(run.status, 0) << frames << ": " << run.output;
  }
}

TEST_F(GameBinaryFlagsTest, UnknownLevelStopsTheRunNamingTheLevels) {
  const GameRun run = runGame(headless({"--level", "level_99", "--report-position"}));
  EXPECT_NE(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("level_99"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("level_1, level_2"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("position"), std::string::npos) << "the game ran: " << run.output;
}

TEST_F(GameBinaryFlagsTest, DamagedLevelFileStopsTheRunNamingTheLevels) {
  // An asset folder like the game's, its first built-in level cut short.
  const fs::path assets = dir.path() / "assets";
  const std::string levels = "S-FgT4459";
  fs::create_directories(assets / levels);
  for (const auto& entry : fs::directory_iterator(sourceAssets())) {
    // The level folder alone is a real folder with copied files. Were it linked like the rest, the
    // resize below would cut the level in the source tree.
    if (entry.path().filename() != levels) fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
  }
  for (const auto& entry : fs::directory_iterator(sourceAssets() / levels)) {
    fs::copy_file(entry.path(), assets / levels / entry.path().filename());
  }
  // The cut file stays in place under its right name, so the run has to fail on its content and
  // not on an unknown level.
  fs::resize_file(assets / levels / "level_1.txt", 100);

  const GameRun run = runGame(headless({"--level", "level_1", "--report-position"}), assets.string());
  EXPECT_NE(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("level level_1 could not be loaded"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("level_1, level_2"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("position"), std::string::npos) << "the game ran: " << run.output;
}

TEST_F(GameBinaryFlagsTest, ConsoleShowsEveryLogLineOnlyWhenVerbose) {
  const fs::path logFile = dir.path() / "data" / "Cubeworth.log";
  const GameRun quiet = runGame(headless({"--level", "level_1", "--frames", "10"}));
  ASSERT_EQ(quiet.status, 0) << quiet.output;
  const std::vector<std::string> logged = logMessages(logFile);
  // An empty list would let the loop below pass without checking anything.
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

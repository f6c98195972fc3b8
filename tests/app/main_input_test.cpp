// The game binary driven by input scripts from its command line, as tools and people run it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "platform/input_script.hpp"
#include "game_run.hpp"
#include "support/temp_dir.hpp"

namespace {

using cw::test::GameRun;
using cw::test::ShellQuoted;

enum class Display { None, Window };

// Display::Window only changes the environment; the caller still decides through --headless
// whether a window is asked for.
GameRun runGame(const std::vector<std::string>& args, Display display = Display::None) {
  std::string environment;
  if (display == Display::Window) {
    // Under the leak checker a window run reports the allocations the system's D-Bus and Mesa
    // libraries keep to the end, and Mesa's driver is unloaded by then, so no suppression can
    // name them; the in-process window tests check our side for leaks.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The caller's own options are kept and the new one goes last, where it overrides an earlier
    // detect_leaks: "abort_on_error=1" becomes "abort_on_error=1:detect_leaks=0".
    environment = "ASAN_OPTIONS=" + ShellQuoted(std::string(asan ? asan : "") + ":detect_leaks=0") + " ";
  }
  return cw::test::RunGameBinary(args, environment);
}

// The line --report-position prints.
std::optional<glm::vec3> reportedPosition(const std::string& output) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string word;
    glm::vec3 p;
    // The first word has to be exactly "position" with three numbers after it; any other line is
    // passed over, and the first match wins.
    if (words >> word && word == "position" && words >> p.x >> p.y >> p.z) return p;
  }
  return std::nullopt;
}

// Binary mode keeps the bytes as given, which the PNG sample needs. The stream is a temporary, so
// the file is closed and complete before its path is returned.
std::filesystem::path writeFile(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

// Height is left out, so falling or landing does not count as walking.
float horizontalDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

class GameBinaryInputTest : public ::testing::Test {
 protected:
  // Two seconds of W on the first level, after a few frames to land on the ground.
  static constexpr const char* kWalk = "cubeworth-input 1\nx10\nW x120\n";
  // 130 frames equal the 10 + 120 of kWalk, so both runs report their position after the same
  // number of frames.
  static constexpr const char* kStand = "cubeworth-input 1\nx130\n";

  // Each name gets its own data folder, so runs under different names share no saved state. Using
  // a name again is allowed, as create_directory accepts a folder that is already there.
  // --headless is left to the caller.
  std::vector<std::string> args(const std::string& name, const std::filesystem::path& script) {
    const auto data = dir.path() / ("data-" + name);
    std::filesystem::create_directory(data);
    return {"--data-dir", data.string(), "--level", "level_1", "--input", script.string(), "--report-position"};
  }

  cw::test::TempDir dir;
};

TEST_F(GameBinaryInputTest, HeadlessScriptMovesTheCharacter) {
  std::vector<std::string> walk = args("walk", writeFile(dir.path() / "walk.txt", kWalk));
  std::vector<std::string> stand = args("stand", writeFile(dir.path() / "stand.txt", kStand));
  walk.push_back("--headless");
  stand.push_back("--headless");
  const GameRun walked = runGame(walk);
  const GameRun stood = runGame(stand);
  ASSERT_EQ(walked.status, 0) << walked.output;
  ASSERT_EQ(stood.status, 0) << stood.output;
  // The standing run gives the point the walk is measured from, so the test needs no start
  // coordinates of the level.
  const auto from = reportedPosition(stood.output);
  const auto to = reportedPosition(walked.output);
  ASSERT_TRUE(from && to) << walked.output;
  // Without --frames the run lasts as long as the script; walking speed is 5 per second.
  EXPECT_GT(horizontalDistance(*from, *to), 3.0f);
}

TEST_F(GameBinaryInputTest, ScriptThatCannotBePlayedStopsTheGameWithItsReason) {
  const auto misspelt = writeFile(dir.path() / "misspelt.txt", "cubeworth-input 1\nW x10\nSpcae\n");
  // The length is passed because the text holds zero bytes: 8 of signature, 4 of chunk length and
  // 4 of "IHDR" make 16. Without it the string would end at the first zero.
  const auto picture = writeFile(dir.path() / "picture.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  const std::vector<std::pair<std::filesystem::path, std::string>> cases = {
      {misspelt, misspelt.string() + ": line 3: unknown key 'Spcae'"},
      {picture, picture.string() + ": line 1: not an input script"},
      {dir.path() / "missing.txt", "cannot read " + (dir.path() / "missing.txt").string()},
  };
  for (const auto& [script, message] : cases) {
    std::vector<std::string> run = args("bad", script);
    run.push_back("--headless");
    const GameRun result = runGame(run);
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find("cubeworth: " + message), std::string::npos) << result.output;
    EXPECT_FALSE(reportedPosition(result.output)) << "the game ran: " << result.output;
  }
}

TEST_F(GameBinaryInputTest, RecordingIsRefusedWhereThereIsNothingToRecord) {
  const auto script = writeFile(dir.path() / "stand.txt", kStand);
  const std::vector<std::vector<std::string>> runs = {
      {"--headless", "--record", (dir.path() / "a.txt").string()},
      {"--input", script.string(), "--record", (dir.path() / "b.txt").string()},
  };
  for (const auto& run : runs) {
    const GameRun result = runGame(run);
    // Status 2 marks a refused combination of flags, apart from the 1 that an unplayable script
    // gives in the test above.
    EXPECT_EQ(result.status, 2) << result.output;
    EXPECT_NE(result.output.find("--record"), std::string::npos) << result.output;
  }
  // The refusal has to come before the output file is opened, so not even an empty one may be
  // left.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "a.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "b.txt"));
}

#ifdef CUBEWORTH_WITH_WINDOW
// The same script in a window ends where the headless run ends, and the screenshot is taken.
TEST_F(GameBinaryInputTest, WindowRunPlaysTheScriptAndTakesTheScreenshot) {
  const auto script = writeFile(dir.path() / "walk.txt", kWalk);
  std::vector<std::string> headless = args("headless", script);
  headless.push_back("--headless");
  const auto shot = dir.path() / "shot.png";
  std::vector<std::string> window = args("window", script);
  for (const char* arg : {"--width", "320", "--height", "180", "--screenshot"}) window.emplace_back(arg);
  // The path must directly follow --screenshot, the last argument added by the loop.
  window.push_back(shot.string());

  const GameRun inWindow = runGame(window, Display::Window);
  ASSERT_EQ(inWindow.status, 0) << inWindow.output;
  // Status 0 alone does not prove that a window was used, so the output is searched for the notice
  // as well.
  ASSERT_EQ(inWindow.output.find("No window could be opened"), std::string::npos) << "run the tests under xvfb-run";
  const GameRun withoutWindow = runGame(headless);
  ASSERT_EQ(withoutWindow.status, 0) << withoutWindow.output;
  const auto windowed = reportedPosition(inWindow.output);
  const auto expected = reportedPosition(withoutWindow.output);
  ASSERT_TRUE(windowed && expected) << inWindow.output;
  // The full 3D distance is compared here, height included.
  EXPECT_LT(glm::length(*windowed - *expected), 0.01f);

  std::ifstream png(shot, std::ios::binary);
  // The buffer starts as zeros, so a missing or shorter file fails the comparison instead of
  // reading stray bytes.
  char signature[8] = {};
  png.read(signature, sizeof signature);
  EXPECT_EQ(std::string(signature, sizeof signature), std::string("\x89PNG\r\n\x1a\n", 8));
}

TEST_F(GameBinaryInputTest, WindowRunRecordsEveryFrame) {
  const auto file = dir.path() / "recorded.txt";
  const GameRun run = runGame({"--data-dir", dir.path().string(), "--width", "160", "--height", "120", "--frames", "5",
                               "--record", file.string()},
                              Display::Window);
  ASSERT_EQ(run.status, 0) << run.output;
  const cw::InputScriptResult read = cw::ReadInputScript(file);
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(read.script.frameCount(), 5);
  // A leftover ".part" file beside the recording would mean that it was not brought to its final
  // name.
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));
}
#endif

}  // namespace

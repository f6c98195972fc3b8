// The game binary in a window, as a player starts it, on a machine whose sound cannot be had.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "game_run.hpp"
#include "support/temp_dir.hpp"

namespace {

#ifdef CUBEWORTH_WITH_WINDOW
// A sound driver that does not exist leaves the game silent, not stopped; the frame rate report
// counts the frames after the first.
TEST(GameBinaryWindowTest, WithoutSoundTheLevelStillRunsAndReportsItsFrameRate) {
  cw::test::TempDir dir;
  // As the other window runs: the system's D-Bus and Mesa keep allocations to the end.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string environment = "SDL_AUDIODRIVER=no_such_driver ASAN_OPTIONS=" +
                                   cw::test::ShellQuoted(std::string(asan ? asan : "") + ":detect_leaks=0") + " ";
  const cw::test::GameRun run = cw::test::RunGameBinary(
      {"--data-dir", dir.path().string(), "--level", "level_1", "--width", "320", "--height", "180", "--frames", "30",
       "--report-fps", "--verbose"},
      environment);
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_EQ(run.output.find("No window could be opened"), std::string::npos) << "run the tests under xvfb-run";
  EXPECT_NE(run.output.find("Sound falls back to silence"), std::string::npos) << run.output;
  EXPECT_TRUE(std::regex_search(run.output, std::regex(R"(fps [0-9]+\.[0-9] \(29 frames in )"))) << run.output;
}
#endif

}  // namespace

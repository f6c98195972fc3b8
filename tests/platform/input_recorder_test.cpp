/*
 * Records frames with InputRecorder and reads them back through the script parser, to show when
 * data reaches the disk. Frames go to a part file as they are recorded, and Finish puts the
 * complete script in the place of the target file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/input_recorder.hpp"
#include "platform/input_script.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

// Binary mode keeps line endings as they are on disk.
std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(InputRecorderTest, PlayedFramesReachThePartFileAtOnceAndTheFileAtTheEnd) {
  test::TempDir dir;
  const auto file = dir.path() / "run.txt";
  std::ofstream(file) << "an earlier recording";
  std::string error;
  auto recorder = InputRecorder::Open(file, error);
  ASSERT_NE(recorder, nullptr) << error;

  const std::vector<InputFrame> frames = {InputFrame{}.Hold(Key::W), InputFrame{}.Hold(Key::W), InputFrame{}.Touch(0, {4, 5}),
                                          InputFrame{}, InputFrame{}};
  for (const InputFrame& frame : frames) recorder->Record(frame);

  // Were the game to stop now, the part file holds all but the run still going on.
  const InputScriptResult sofar = ParseInputScript(contents(recorder->partFile()));
  ASSERT_TRUE(sofar.ok()) << sofar.error;
  // The two empty frames at the end are one run that may still grow, so they are held back; the
  // two W frames and the touch are already written.
  EXPECT_EQ(sofar.script.Frames(), std::vector<InputFrame>(frames.begin(), frames.begin() + 3));
  EXPECT_EQ(contents(file), "an earlier recording");

  ASSERT_TRUE(recorder->Finish(error)) << error;
  EXPECT_EQ(recorder->frames(), 5);
  EXPECT_FALSE(std::filesystem::exists(recorder->partFile()));
  const InputScriptResult read = ReadInputScript(file);
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(read.script.Frames(), frames);
}

TEST(InputRecorderTest, AFileThatCannotBeWrittenIsRefusedAtOnce) {
  test::TempDir dir;
  // The first path lacks its parent folder, the second is itself a folder.
  for (const auto& file : {dir.path() / "no-such-folder" / "run.txt", dir.path()}) {
    std::string error;
    EXPECT_EQ(InputRecorder::Open(file, error), nullptr);
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace cw

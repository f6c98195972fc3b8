#pragma once
// Records the input of a run to an input script as it is played. The lines go to "FILE.part"
// beside the file as they are complete and the part is renamed into place by Finish, so a
// crash keeps every frame but the last run of alike ones, and never leaves half a file where
// an earlier recording was.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/input_script.hpp"

namespace cw {

class InputRecorder {
 public:
  // Nothing, with the reason in `error`, when the file cannot be written.
  static std::unique_ptr<InputRecorder> Open(const std::filesystem::path& file, std::string& error);
  // A recording that was not finished stays in its part file.
  ~InputRecorder() = default;

  // Frames past MAX_INPUT_SCRIPT_FRAMES are left out (with a log line), so the file stays
  // one the game can read.
  void Record(const InputFrame& frame);
  // Writes the last line and moves the recording into place; false, with the reason in
  // `error`, when a write failed.
  bool Finish(std::string& error);

  int frames() const { return frames_; }
  const std::filesystem::path& partFile() const { return part_; }

 private:
  InputRecorder(std::filesystem::path file, std::filesystem::path part);
  void write(const std::string& text);

  std::filesystem::path file_;
  std::filesystem::path part_;
  std::ofstream out_;
  InputScriptWriter writer_;
  int frames_ = 0;
  bool full_ = false;
  bool finished_ = false;
};

}  // namespace cw

/*
 * Streams frames through an InputScriptWriter into a part file, then renames it onto the final
 * path. Open writes the header before handing the recorder out, Record appends what text the
 * writer has completed, and Finish adds the open line, closes and renames. Once Finish has run,
 * Record does nothing.
 */
#include "platform/input_recorder.hpp"

#include <system_error>

#include "platform/log.hpp"

namespace cw {

std::unique_ptr<InputRecorder> InputRecorder::Open(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    error = file.string() + " is a folder";
    return nullptr;
  }
  std::filesystem::path part = file;
  // Appended to the whole name, so run.txt becomes run.txt.part in the same folder.
  part += ".part";
  std::unique_ptr<InputRecorder> recorder(new InputRecorder(file, part));
  recorder->out_.open(part, std::ios::binary | std::ios::trunc);
  if (!recorder->out_) {
    error = "cannot write " + part.string();
    return nullptr;
  }
  recorder->write(recorder->writer_.Begin());
  return recorder;
}

InputRecorder::InputRecorder(std::filesystem::path file, std::filesystem::path part)
    : file_(std::move(file)), part_(std::move(part)) {}

void InputRecorder::Record(const InputFrame& frame) {
  if (finished_ || full_) return;
  if (frames_ == MAX_INPUT_SCRIPT_FRAMES) {
    full_ = true;
    Log::Write("Input recording is full after " + std::to_string(frames_) + " frames; the rest of the run is not recorded");
    return;
  }
  ++frames_;
  write(writer_.Add(frame));
}

bool InputRecorder::Finish(std::string& error) {
  if (finished_) return true;
  finished_ = true;
  write(writer_.Finish());
  out_.close();
  // Stream failures stick, so this one test after the close covers the earlier writes as well as
  // the last flush.
  if (out_.fail()) {
    error = "could not write the recording to " + part_.string();
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(part_, file_, ec);
  if (ec) {
    error = "could not move " + part_.string() + " to " + file_.string() + ": " + ec.message();
    return false;
  }
  return true;
}

void InputRecorder::write(const std::string& text) {
  if (text.empty()) return;
  // Flushed line by line, so what was played is on disk if the game goes down.
  out_ << text << std::flush;
}

}  // namespace cw

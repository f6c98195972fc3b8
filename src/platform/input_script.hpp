#pragma once
// Input scripts: what a player did, one frame a line, as text a person can read and edit.
// The headless run and the window run play them instead of the keyboard, and the window run
// records them. docs/input_scripts.md describes the format; in short:
//
//   cubeworth-input 1
//   W LeftShift x120          # keys held for 120 frames
//   "Jump" Horizontal=0.5     # a named button and an axis
//   mouse@640,360 Mouse0      # the pointer moves there, the left button is held
//   touch0:down@200,100       # a finger touches ...
//   touch0:up                 # ... and lifts
//
// A script holds what the devices report; ScriptedInput derives the key axes and control keys
// from it, as the window's event pump does.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.hpp"
#include "platform/scripted_input.hpp"

namespace cw {

inline constexpr std::string_view INPUT_SCRIPT_HEADER = "cubeworth-input 1";
inline constexpr int INPUT_SCRIPT_VERSION = 1;

// Bounds on what a file may ask for, so a hostile one cannot take the memory.
inline constexpr std::uintmax_t MAX_INPUT_SCRIPT_BYTES = 64u << 20;
inline constexpr std::size_t MAX_INPUT_SCRIPT_LINE = 8192;
inline constexpr std::size_t MAX_INPUT_NAME = 256;
// Four hours at 60 frames a second.
inline constexpr int MAX_INPUT_SCRIPT_FRAMES = 4 * 60 * 60 * 60;

// Alike frames in a row, kept once.
struct InputRun {
  InputFrame frame;
  int count = 1;
};

class InputScript {
 public:
  InputScript() = default;
  static InputScript FromFrames(const std::vector<InputFrame>& frames);

  // Adds `count` frames of this input (in the form CanonicalInputFrame gives); false, adding
  // nothing, when the script would grow past MAX_INPUT_SCRIPT_FRAMES.
  bool Append(const InputFrame& frame, int count = 1);

  int frameCount() const { return runs_.empty() ? 0 : ends_.back(); }
  const std::vector<InputRun>& runs() const { return runs_; }
  // The devices' input of a frame. After the end nothing is held and the pointer stays
  // where the script left it.
  InputFrame FrameAt(int frame) const;
  std::vector<InputFrame> Frames() const;
  // Plays the script: frame 0 of the ScriptedInput is the script's first line.
  ScriptedInput Play() const;

 private:
  std::vector<InputRun> runs_;
  std::vector<int> ends_;  // the frame after each run, for lookups by frame number
};

// A frame as a script holds it: axes at 0 left out (the game reads 0 for an axis it is not
// given), numbers that are not finite as 0, and of two fingers with one id the first. The
// typing and the wheel's notches are left out: the format has no words for them yet. Presses
// within the frame are derived, not kept: a key, mouse button or named button pressed in the
// frame is written as held through it, and a finger that tapped as down through it, which
// plays back as the same down and up; only a second press of one held on from the frame
// before is lost.
InputFrame CanonicalInputFrame(InputFrame frame);

struct InputScriptResult {
  InputScript script;
  std::string error;  // "line 4: ...", empty on success
  int line = 0;       // the line the error is on; 0 when it concerns the whole file

  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};

InputScriptResult ParseInputScript(std::string_view text);
// The error names the file's problem (missing, too large) or the line's.
InputScriptResult ReadInputScript(const std::filesystem::path& file);

// Builds a script's text frame by frame, for a recorder that writes as it goes: alike frames
// in a row become one line with a repeat count once a different frame (or Finish) ends them.
class InputScriptWriter {
 public:
  // The header line; call first.
  std::string Begin() const;
  // Text of the lines that are complete now, often none.
  std::string Add(const InputFrame& frame, int count = 1);
  // The line still open. Frames added afterwards continue the same script.
  std::string Finish();

 private:
  std::string line(const InputFrame& frame);

  InputFrame pending_;
  int pendingCount_ = 0;
  glm::vec2 writtenMouse_{0.0f};
  std::vector<TouchPoint> previousTouches_;
};

std::string WriteInputScript(const InputScript& script);

}  // namespace cw

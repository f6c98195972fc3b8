#pragma once
// The clock of one run through a level: it waits for the character to be let go at the level's
// start, runs through deaths, and stops at the finish. A run that took a shortcut (a skip, a
// return to the checkpoint) still shows its time but is not timed: it can set no best time.
#include <optional>
#include <string>

namespace cw {

class RunTimer {
 public:
  enum class Phase { Waiting, Running, Finished };

  Phase phase() const { return phase_; }
  bool timed() const { return timed_; }

  // A level (re)start: back to waiting, timed again.
  void LevelStarted();
  // The character is free to move; `now` in game seconds. Only the first call after a start counts.
  void Begin(double now);
  void MarkUntimed() { timed_ = false; }
  // The run's time at the finish; nothing when the clock was not running.
  std::optional<double> Finish(double now);

  // Seconds shown at `now`: 0 while waiting, the final time once finished.
  double Elapsed(double now) const;

 private:
  Phase phase_ = Phase::Waiting;
  bool timed_ = true;
  double start_ = 0.0;
  double final_ = 0.0;
};

// Whole hundredths of a run, rounded down as a stopwatch does (never below 0).
int ToCentiseconds(double seconds);
// "12.34" below a minute, "1:02.34" from one on (the minutes keep counting past the hour).
std::string FormatRunTime(int centiseconds);
inline std::string FormatRunTime(double seconds) { return FormatRunTime(ToCentiseconds(seconds)); }

}  // namespace cw

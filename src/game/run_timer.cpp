/*
 * Takes a run's clock through waiting, running and finished on times the caller passes in, and
 * turns seconds into hundredths and text. Finish gives a time once per run, because it leaves the
 * running phase; after that Begin is ignored until LevelStarted.
 */
#include "game/run_timer.hpp"

#include <climits>
#include <cmath>
#include <cstdio>

namespace cw {

void RunTimer::LevelStarted() {
  phase_ = Phase::Waiting;
  timed_ = true;
  start_ = 0.0;
  final_ = 0.0;
}

void RunTimer::Begin(double now) {
  if (phase_ != Phase::Waiting) return;
  phase_ = Phase::Running;
  start_ = now;
}

std::optional<double> RunTimer::Finish(double now) {
  if (phase_ != Phase::Running) return std::nullopt;
  phase_ = Phase::Finished;
  final_ = now > start_ ? now - start_ : 0.0;
  return final_;
}

double RunTimer::Elapsed(double now) const {
  switch (phase_) {
    case Phase::Waiting: return 0.0;
    case Phase::Running: return now > start_ ? now - start_ : 0.0;
    case Phase::Finished: return final_;
  }
  return 0.0;
}

int ToCentiseconds(double seconds) {
  // The negated test also turns NaN into 0.
  if (!(seconds > 0.0)) return 0;
  // A hair over the rounding of summed frame times, so fifty 0.02 s frames make 100 and not 99.
  const double centis = std::floor(seconds * 100.0 + 1e-3);
  // Compared as doubles before the cast, since converting a double too large for int is undefined.
  return centis >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(centis);
}

std::string FormatRunTime(int centiseconds) {
  if (centiseconds < 0) centiseconds = 0;
  const int minutes = centiseconds / 6000;
  // 6234 hundredths give 1 minute, 62 % 60 = 2 seconds and 34 hundredths: "1:02.34".
  const int seconds = centiseconds / 100 % 60;
  const int hundredths = centiseconds % 100;
  char text[32];
  if (minutes == 0) {
    std::snprintf(text, sizeof text, "%d.%02d", seconds, hundredths);
  } else {
    std::snprintf(text, sizeof text, "%d:%02d.%02d", minutes, seconds, hundredths);
  }
  return text;
}

}  // namespace cw

#pragma once
// The best time of each built-in level, kept in the preference store, and the rule a finish
// follows: only a timed run counts, and it is a new best when no best is stored yet or when
// it beats the stored one by at least a hundredth (what the player can see).
#include <optional>
#include <string>

namespace cw {

class PreferenceStore;

struct RunOutcome {
  int centiseconds = 0;
  bool timed = false;
  bool newBest = false;
  // The best before this run, if there was one.
  std::optional<int> previousBest;
};

namespace BestTimes {

// The stored best of a level in hundredths; nothing when there is none (or the entry is not a
// positive number, which no run can have set).
std::optional<int> Best(const PreferenceStore& prefs, const std::string& level);

// Judges a finish of the level and stores a new best at once (flushed: a best run is not to be
// lost to a crash on the way back to the menu).
RunOutcome RecordFinish(PreferenceStore& prefs, const std::string& level, int centiseconds, bool timed);

}  // namespace BestTimes
}  // namespace cw

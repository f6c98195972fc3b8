/*
 * Keeps one integer preference per level. RecordFinish asks Best for the stored time first and
 * writes over it only when the finish qualifies.
 */
#include "game/best_times.hpp"

#include "game/pref_keys.hpp"
#include "platform/preference_store.hpp"

namespace cw::BestTimes {

std::optional<int> Best(const PreferenceStore& prefs, const std::string& level) {
  const std::string key = PrefKeys::BestTime(level);
  if (!prefs.HasKey(key)) return std::nullopt;
  const int stored = prefs.GetInt(key);
  if (stored <= 0) return std::nullopt;
  return stored;
}

RunOutcome RecordFinish(PreferenceStore& prefs, const std::string& level, int centiseconds, bool timed) {
  RunOutcome outcome;
  outcome.centiseconds = centiseconds;
  outcome.timed = timed;
  // Read before any early return, so an untimed or slower run still reports the old best.
  outcome.previousBest = Best(prefs, level);
  // A run of no measurable time cannot be a real run through a level.
  if (!timed || centiseconds <= 0 || level.empty()) return outcome;
  // An equal time is no new best.
  if (outcome.previousBest && centiseconds >= *outcome.previousBest) return outcome;
  outcome.newBest = true;
  prefs.SetInt(PrefKeys::BestTime(level), centiseconds);
  prefs.Save();
  return outcome;
}

}  // namespace cw::BestTimes

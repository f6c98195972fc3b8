#pragma once
// What reaching the finish means for the local player: the finish window with the run's time,
// the best time, the progress that unlocks the next built-in level, the coin reward and the
// analytics event; in a race, the
// announcement and the race form of the window. The play character runs it and then stops.
namespace cw {

class Engine;
class GameObject;

struct FinishParts {
  GameObject* finishWindow = nullptr;
  // The window's coin text ("+0", or "+" and the reward); may be absent.
  GameObject* coinText = nullptr;
};

// The finish window's labels for the run's time and its note ("New best!", the best to beat, or
// that the run was not timed), found below the window by these paths.
namespace FinishWindowPaths {
inline constexpr const char* Time = "Panel/Time";
inline constexpr const char* TimeNote = "Panel/TimeNote";
}  // namespace FinishWindowPaths

class FinishSequence {
 public:
  // False when there is no game manager: the window is shown and nothing else happens.
  static bool Run(Engine& engine, const FinishParts& parts);

 private:
  // Progress, reward and analytics, when this level is the furthest one reached.
  static void RecordProgress(Engine& engine, const FinishParts& parts);
  static void SetCoinText(const FinishParts& parts, int coins);
  // Stops the run clock and shows the time, and whether it is a new best, in the window.
  static void ShowRunTime(Engine& engine, const FinishParts& parts);
};

}  // namespace cw

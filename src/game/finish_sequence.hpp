#pragma once
// What reaching the finish means for the local player: the finish window, the progress that
// unlocks the next built-in level, the coin reward and the analytics event; in a race, the
// announcement and the race form of the window. The play character runs it and then stops.
namespace cw {

class Engine;
class GameObject;

struct FinishParts {
  GameObject* finishWindow = nullptr;
  // The window's coin text ("+0", or "+" and the reward); may be absent.
  GameObject* coinText = nullptr;
};

class FinishSequence {
 public:
  // False when there is no game manager: the window is shown and nothing else happens.
  static bool Run(Engine& engine, const FinishParts& parts);

 private:
  // Progress, reward and analytics, when this level is the furthest one reached.
  static void RecordProgress(Engine& engine, const FinishParts& parts);
  static void SetCoinText(const FinishParts& parts, int coins);
};

}  // namespace cw

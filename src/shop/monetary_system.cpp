/*
 * Holds the coin reward formula and the spending check, reachable as a singleton and through the
 * FinishReward interface.
 */
#include "shop/monetary_system.hpp"

#include "game/game_manager.hpp"
#include "game/tuning_file.hpp"
#include "platform/engine.hpp"

namespace cw {

MonetarySystem* MonetarySystem::Instance(const Engine& engine) { return engine.singletons().Get<MonetarySystem>(); }

void MonetarySystem::Awake() {
  MonetarySystem* current = Instance(engine());
  if (current && current != this) {
    engine().Destroy(gameObject());
  } else {
    engine().singletons().Set(this);
    engine().singletons().Set<FinishReward>(this);
  }
  engine().DontDestroyOnLoad(gameObject());
}

void MonetarySystem::OnDestroy() {
  engine().singletons().Clear(this);
  engine().singletons().Clear<FinishReward>(this);
}

void MonetarySystem::Lesion(int les) {
  // A price equal to the balance passes: 50 coins less 50 leaves 0. Callers get no result, so they
  // must check the balance themselves if they need to know.
  GameManager* gm = GameManager::Instance(engine());
  // A negative price would be a gift: refused like a price too high.
  if (!gm || les < 0 || gm->cash < les) return;
  gm->cash -= les;
  gm->SaveCash();
}

int MonetarySystem::RewardFor(int levelId) {
  // The range is drawn only when it is not empty; otherwise bonusMin is the fixed bonus.
  const int bonus = bonusMax > bonusMin ? engine().random().Range(bonusMin, bonusMax) : bonusMin;
  // The division drops the remainder: levelId 3 gives 0 steps, 4 gives 1 and 9 gives 2.
  return startProfit + increaseProfit * ((levelId + 1) / 5) + bonus;
}

void MonetarySystem::LoadTuning(const AssetStore& assets) {
  const TuningFile file(assets, "tuning/coins");
  file.Read("startProfit", startProfit);
  file.Read("increaseProfit", increaseProfit);
  file.Read("bonusMin", bonusMin);
  file.Read("bonusMax", bonusMax);
}

}  // namespace cw

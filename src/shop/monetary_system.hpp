#pragma once
// The coins of the run: the reward for a first completion of the furthest built-in level and
// the spending of the shop. One per run; it survives scene loads.
#include "game/finish_seams.hpp"
#include "platform/component.hpp"

namespace cw {

class AssetStore;
class Engine;

class MonetarySystem : public Component, public FinishReward {
 public:
  int startProfit = 0;
  int increaseProfit = 0;
  int bonusMax = 0;
  int bonusMin = 0;

  static MonetarySystem* Instance(const Engine& engine);

  // Spends les coins when the balance holds them (and stores it); otherwise nothing.
  void Lesion(int les);
  void Increase() {}
  // startProfit + increaseProfit for every five levels up to this one + a bonus drawn from
  // bonusMin up to but not including bonusMax.
  int RewardFor(int levelId) override;
  // The reward values from assets/tuning/coins.json; a missing value keeps the field's.
  void LoadTuning(const AssetStore& assets);

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace cw

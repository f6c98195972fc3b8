#include "game/finish_sequence.hpp"

#include <string>

#include "game/coins.hpp"
#include "game/finish_seams.hpp"
#include "game/game_manager.hpp"
#include "game/game_saves.hpp"
#include "game/level_clearance.hpp"
#include "game/level_run.hpp"
#include "platform/analytics.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_find.hpp"

namespace cw {

bool FinishSequence::Run(Engine& engine, const FinishParts& parts) {
  if (parts.finishWindow) parts.finishWindow->SetActive(true);
  GameManager* gm = GameManager::Instance(engine);
  if (!gm) return false;

  RaceFinish* race = gm->online ? engine.singletons().Get<RaceFinish>() : nullptr;
  if (race && !race->AnnounceLocalFinish()) {
    // Another client of the room is the master: it pays and stores; here only the event, and
    // the player's own time, which no other client knows.
    ShowRunTime(engine, parts);
    if (gm->ID >= GameSaves::LoadStatus(engine)) {
      if (auto* analytics = engine.service<Analytics>()) analytics->LogLevelUp(gm->ID + 1);
    }
    return true;
  }
  SetCoinText(parts, 0);
  ShowRunTime(engine, parts);
  // A level of one's own pays nothing and unlocks nothing: else a one-block level would
  // unlock the built-in sequence without playing it.
  if (gm->loadCreative) {
    // The author has shown the level can be finished: it may be shared as it is now.
    if (!gm->loadDownloadCreative) RememberClearedLevel(engine, gm->loadName);
    return true;
  }
  RecordProgress(engine, parts);
  return true;
}

void FinishSequence::RecordProgress(Engine& engine, const FinishParts& parts) {
  GameManager* gm = GameManager::Instance(engine);
  // Only the level index counts, whatever the level's source.
  if (gm->ID < GameSaves::LoadStatus(engine)) return;
  GameSaves::SaveStatus(engine);
  if (FinishReward* reward = engine.singletons().Get<FinishReward>()) {
    const int coins = reward->RewardFor(gm->ID);
    gm->cash = Coins::Add(gm->cash, coins);
    Log::Write("AddCash: " + (parts.coinText ? parts.coinText->name() : std::string()));
    SetCoinText(parts, coins);
    gm->SaveCash();
  }
  // A failed report is dropped: the finish goes on without it.
  if (auto* analytics = engine.service<Analytics>()) analytics->LogLevelUp(gm->ID + 1);
}

void FinishSequence::ShowRunTime(Engine& engine, const FinishParts& parts) {
  LevelRun* run = LevelRun::Instance(engine);
  const bool shownBefore = run && run->timer().phase() == RunTimer::Phase::Finished;
  const std::optional<RunOutcome> outcome = run ? run->Finish() : std::nullopt;
  // A second finish of the same run leaves the first one's time in the window.
  if (!outcome && shownBefore) return;
  std::string time;
  std::string note;
  if (outcome) {
    time = "Time " + FormatRunTime(outcome->centiseconds);
    // A shortcut is told wherever the run was (a race, a level of one's own): the time alone
    // would pass for a clean run.
    if (!outcome->timed) {
      note = "Not timed";
    } else if (!run->recordsBest()) {
      // No best time is kept for it.
    } else if (outcome->newBest) {
      note = "New best!";
    } else if (outcome->previousBest) {
      note = "Best " + FormatRunTime(*outcome->previousBest);
    }
  }
  if (auto* label = FindUiComponent<TextLabel>(parts.finishWindow, FinishWindowPaths::Time)) label->text = time;
  if (auto* label = FindUiComponent<TextLabel>(parts.finishWindow, FinishWindowPaths::TimeNote)) label->text = note;
}

void FinishSequence::SetCoinText(const FinishParts& parts, int coins) {
  if (!parts.coinText) return;
  if (auto* label = parts.coinText->GetComponentInChildren<TextLabel>(true)) label->text = "+" + std::to_string(coins);
}

}  // namespace cw

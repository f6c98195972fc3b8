/*
 * Handles the finish window's clicks and holds the level flow behind them. Offline, the next level
 * means AdvanceToNextLevel and then RestartInScene, while a restart needs only the second. Online,
 * both requests go to the match and the local level choice is not touched here. The menu buttons
 * show the load screen first and then start a coroutine that loads the menu scene.
 */
#include "game/finish_screen_button.hpp"

#include <string>

#include "game/finish_seams.hpp"
#include "game/game_manager.hpp"
#include "game/scene_names.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "world/world.hpp"

namespace cw {

bool LevelFlow::AdvanceToNextLevel(Engine& engine) {
  GameManager* gm = GameManager::Instance(engine);
  if (!gm) return false;
  Log::Write("Next LVL");
  // Tested before anything is written, so loadName and ID change together or not at all. An empty
  // list fails as 0 >= 0 when ID is 0, and an ID of -2 is refused because -1 would index before
  // the list.
  if (gm->ID + 1 >= static_cast<int>(gm->levelsNames.size()) || gm->ID + 1 < 0) return false;
  gm->loadName = gm->levelsNames[gm->ID + 1];
  Log::Write("Next LVL =ID");
  gm->ID += 1;
  Log::Write("Next LVL OK");
  return true;
}

bool LevelFlow::RestartInScene(Engine& engine, bool logPlay) {
  GameManager* gm = GameManager::Instance(engine);
  World* world = World::Instance(engine);
  if (!gm || !world) return false;
  const std::string& scene = engine.scenes().activeSceneName();
  if (scene == SceneNames::Editor) {
    // The running scene decides creativeMode, whatever it was before, and it is set ahead of the
    // WorldStart call.
    gm->creativeMode = true;
  } else if (scene == SceneNames::Play) {
    if (logPlay) Log::Write("Next LVL OK 2");
    gm->creativeMode = false;
    if (logPlay) Log::Write("Next LVL OK 3");
  } else {
    return false;
  }
  world->WorldStart(false);
  return true;
}

void FinishScreenButton::NextLevelButton() {
  const GameManager* gm = GameManager::Instance(engine());
  if (!gm) return;
  if (gm->online) {
    if (auto* match = engine().singletons().Get<MatchFlow>()) match->SendNewLevel();
    return;
  }
  // When the advance fails at the last level, the current one is not rebuilt.
  if (LevelFlow::AdvanceToNextLevel(engine())) LevelFlow::RestartInScene(engine(), true);
}

void FinishScreenButton::RestartButton() {
  const GameManager* gm = GameManager::Instance(engine());
  if (!gm) return;
  if (gm->online) {
    if (auto* match = engine().singletons().Get<MatchFlow>()) match->SendRestartGame();
    return;
  }
  LevelFlow::RestartInScene(engine(), false);
}

void FinishScreenButton::RestartLevelButton() {
  if (World* world = World::Instance(engine())) world->Restart();
}

void FinishScreenButton::MeinMenuButton() {
  if (loadScreen) loadScreen->SetActive(true);
  StartCoroutine(LoadMainMenu());
}

void FinishScreenButton::MeinMenuMP() {
  if (loadScreen) loadScreen->SetActive(true);
  // Without a match registered this step is skipped and the menu still loads.
  if (auto* match = engine().singletons().Get<MatchFlow>()) match->LeaveMatch();
  StartCoroutine(LoadMainMenu());
}

void FinishScreenButton::MeinMenuStillfield() { MeinMenuMP(); }

Routine FinishScreenButton::LoadMainMenu() {
  // A null operation ends the coroutine at once; otherwise it resumes each frame until the load is
  // done.
  auto operation = engine().scenes().LoadSceneAsync(SceneNames::MainMenu);
  while (operation && !operation->isDone) co_await NextFrame{};
}

}  // namespace cw

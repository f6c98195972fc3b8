/*
 * Copies the pressed button's level into the game manager, then loads the play scene.
 */
#include "game/level_slots_script.hpp"

#include "game/game_manager.hpp"
#include "game/level_screen.hpp"
#include "game/scene_names.hpp"
#include "platform/engine.hpp"

namespace cw {

void LevelSlotsScript::ClicReaction() {
  GameManager* gm = GameManager::Instance(engine());
  // Checked before the first write, so a refused press leaves the manager's earlier choice whole.
  if (!gm || !screen || ID < 0 || ID >= static_cast<int>(screen->levelSlots.size())) return;
  gm->loadName = screen->levelSlots[ID].level;
  gm->creativeMode = false;
  gm->loadCreative = false;
  gm->loadDownloadCreative = false;
  gm->notAirDie = notAirDie;
  gm->Terrain = false;
  gm->ID = ID;
  if (meinScreen) meinScreen->SetActive(true);
  if (loadScreen) loadScreen->SetActive(true);
  StartCoroutine(LoadAsync());
}

// Waits frame by frame until the load is done; a null operation skips the wait and hides the panel
// and the level select at once.
Routine LevelSlotsScript::LoadAsync() {
  auto operation = engine().scenes().LoadSceneAsync(SceneNames::Play);
  while (operation && !operation->isDone) co_await NextFrame{};
  if (loadScreen) loadScreen->SetActive(false);
  if (screen) screen->gameObject()->SetActive(false);
}

}  // namespace cw

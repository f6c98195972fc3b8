#include "game/main_menu_pers.hpp"

#include "game/game_manager.hpp"
#include "platform/engine.hpp"

namespace cw {

void MainMenuPers::Update() {
  const GameManager* gm = GameManager::Instance(engine());
  if (!gm || !skinsDisplay) return;
  for (int i = 0; i < skinsDisplay->childCount(); ++i) {
    GameObject* child = skinsDisplay->GetChild(i);
    if (!child->activeSelf() || i == gm->setSkinIndex) continue;
    // A stored choice the figure has no skin for leaves it dressed as it is.
    GameObject* chosen = skinsDisplay->GetChild(gm->setSkinIndex);
    if (!chosen) return;
    child->SetActive(false);
    chosen->SetActive(true);
    return;
  }
}

}  // namespace cw

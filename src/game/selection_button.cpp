#include "game/selection_button.hpp"

#include "game/game_manager.hpp"
#include "game/scene_names.hpp"
#include "game/small_loading.hpp"
#include "platform/engine.hpp"

namespace cw {

void SelectionButton::Start() { loading = engine().FindObjectOfType<SmallLoading>(); }

void SelectionButton::Select() {
  GameManager* gm = GameManager::Instance(engine());
  if (!gm) return;
  gm->creativeMode = mode;
  gm->loadCreative = true;
  gm->loadDownloadCreative = false;
  if (loadingScreen) loadingScreen->SetActive(true);
  StartCoroutine(LoadSync(mode ? SceneNames::Editor : SceneNames::Play));
}

Routine SelectionButton::LoadSync(const char* scene) {
  auto operation = engine().scenes().LoadSceneAsync(scene);
  while (operation && !operation->isDone) co_await NextFrame{};
}

}  // namespace cw

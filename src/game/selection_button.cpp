/*
 * Passes the chosen created level on, either to a scene or to the uploader. Select sets the game
 * manager's flags and then starts a coroutine that loads the scene. UploadData first asks the
 * uploader for an objection, then shows the waiting state and leaves the result to a callback.
 */
#include "game/selection_button.hpp"

#include "game/game_manager.hpp"
#include "game/level_uploader.hpp"
#include "game/scene_names.hpp"
#include "game/small_loading.hpp"
#include "platform/engine.hpp"
#include "platform/ui/text_label.hpp"
#include "storage/save_system.hpp"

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

void SelectionButton::UploadData() {
  GameManager* gm = GameManager::Instance(engine());
  LevelUploader* uploader = engine().singletons().Get<LevelUploader>();
  if (!gm || !uploader) return;
  // An empty reason means the upload may go ahead; otherwise the reason itself is shown.
  if (const std::string why = uploader->WhyNot(gm->loadName); !why.empty()) {
    if (resultText) resultText->text = why;
    return;
  }
  // When the length cannot be read, size keeps its former value and the upload still goes on.
  if (auto bytes = engine().files().Length(SaveSystem::CreatedLevelsFolder(engine().files()) / (gm->loadName + ".txt"))) {
    size = static_cast<float>(*bytes);
  }
  if (loading) loading->Open();
  if (resultText) resultText->text = "Uploading...";
  // The window may be gone (a scene change) before the reply: only a live one is told.
  uploader->Upload(gm->loadName, gm->loginPlayer, [this, alive = alive_](bool, const std::string& message) {
    // The callback holds its own share of the flag, so it can be read even after the destructor
    // has run; members may be used only past this test.
    if (!*alive) return;
    if (loading) loading->Close();
    if (resultText) resultText->text = message;
  });
}

SelectionButton::~SelectionButton() { *alive_ = false; }

Routine SelectionButton::LoadSync(const char* scene) {
  auto operation = engine().scenes().LoadSceneAsync(scene);
  while (operation && !operation->isDone) co_await NextFrame{};
}

}  // namespace cw

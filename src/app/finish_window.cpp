/*
 * Builds the window from its layout, looks up elements by path to fill two components on the root,
 * and routes the button clicks to the second. The root is hidden once all is bound.
 */
#include "app/finish_window.hpp"

#include "game/finish_screen.hpp"
#include "game/finish_screen_button.hpp"
#include "game/game_manager.hpp"
#include "platform/engine.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_window_loader.hpp"

namespace cw {

namespace {
constexpr const char* kLayout = "ui/windows/finish_window";
}  // namespace

FinishWindowParts BuildFinishWindow(Engine& engine, GameObject* character) {
  UiWindow built = BuildUiWindow(engine, kLayout, character);
  GameObject* root = built.root;
  if (!root) return {};
  auto* screen = root->AddComponent<FinishScreen>();
  screen->text = FindUiComponent<TextLabel>(root, "Panel/Title");
  screen->player = character;
  screen->nextLevelButton = FindUiElement(root, "Panel/Buttons/Next");
  screen->restartButton = FindUiElement(root, "Panel/Buttons/Restart");
  screen->money = FindUiElement(root, "Panel/Money");

  auto* buttons = root->AddComponent<FinishScreenButton>();
  buttons->loadScreen = FindUiElement(root, "Loading");
  buttons->finishScreen = root;
  // The handlers keep a bare pointer to the component, so they hold good only as long as it stays
  // on the root.
  BindButton(root, "Panel/Buttons/Next", [buttons] { buttons->NextLevelButton(); });
  BindButton(root, "Panel/Buttons/Restart", [buttons] { buttons->RestartButton(); });
  BindButton(root, "Panel/Buttons/Checkpoint", [buttons] { buttons->RestartLevelButton(); });
  // From a race the way back leaves the room and the lobby first.
  BindButton(root, "Panel/Buttons/Menu", [buttons] {
    // Looked up at each click, not at build time, so the choice follows the online flag as it
    // stands then; without a manager the offline way is taken.
    const GameManager* gm = GameManager::Instance(buttons->engine());
    if (gm && gm->online) {
      buttons->MeinMenuMP();
    } else {
      buttons->MeinMenuButton();
    }
  });
  root->SetActive(false);
  return {root, FindUiElement(root, "Panel/Money/Coins")};
}

}  // namespace cw

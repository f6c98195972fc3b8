/*
 * Builds a level's action window and carries out its opening, closing and deleting.
 * BuildSelectionWindow adds the component to the built root, collects the animator and buttons,
 * and ties the clicks to Close and Delete. Delete removes the file, reopens the matching level
 * list and closes the window. Update passes the canvas group's interactable state on to the
 * buttons.
 */
#include "game/selection_window_animation.hpp"

#include "game/error_data.hpp"
#include "game/level_library.hpp"

#include "platform/anim/animator.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_window_loader.hpp"

namespace cw {

void PlayWindowState(Animator* animator, const std::string& state) {
  if (!animator) return;
  animator->Play(state);
  // A step of zero seconds lets the new state take effect now without moving it past its start.
  animator->Advance(0.0f);
}

void SelectionWindowAnimation::Open() { PlayWindowState(animator, openAnimationName); }

void SelectionWindowAnimation::Close() { PlayWindowState(animator, closeAnimationName); }

void SelectionWindowAnimation::Delete() {
  // With an empty file name there is nothing to delete, and the list is refreshed as after a
  // successful deletion.
  if (!file.empty() && !engine().files().Delete(file)) {
    // The file is still there (in use, no permission): the list keeps its entry and the player
    // learns why nothing went.
    Log::Write("Could not delete " + file);
    ShowError(engine(), deleteFailedMessage);
    Close();
    return;
  }
  for (LevelLibrary* library : engine().FindObjectsOfType<LevelLibrary>()) {
    // The first library of this window's type is reopened and the search ends, so at most one list
    // is refreshed.
    if (library->libraryType() != type) continue;
    library->Open();
    break;
  }
  Close();
}

void SelectionWindowAnimation::Update() {
  const CanvasGroup* group = gameObject()->GetComponent<CanvasGroup>();
  if (!group) return;
  for (Button* button : buttons) {
    if (button) button->interactable = group->interactable;
  }
}

SelectionWindowAnimation* BuildSelectionWindow(Engine& engine, const char* layout, SelectionWindowAnimation::Type type,
                                               GameObject* parent) {
  const UiWindow built = BuildUiWindow(engine, layout, parent);
  // The caller gets null when the layout yields no root.
  if (!built.root) return nullptr;
  auto* window = built.root->AddComponent<SelectionWindowAnimation>();
  window->type = type;
  window->animator = built.root->GetComponent<Animator>();
  window->buttons = built.root->GetComponentsInChildren<Button>(true);
  // Each window has only some of these; the others are simply not there.
  for (const char* close : {WindowParts::CloseButton, WindowParts::CancelButton}) {
    if (auto* button = FindUiComponent<Button>(built.root, close)) button->onClick.push_back([window] { window->Close(); });
  }
  // The handlers hold a plain pointer to the window, which sits on the root these buttons were
  // found under.
  if (auto* button = FindUiComponent<Button>(built.root, WindowParts::DeleteButton)) {
    button->onClick.push_back([window] { window->Delete(); });
  }
  return window;
}

}  // namespace cw

/*
 * Builds, finds and drives the window for a single error message. BuildErrorWindow adds the
 * component and binds its label and button; ShowError looks the component up in the scene and
 * calls Show. While it runs, Update copies the canvas group's interactable flag to the button, and
 * a click leads to Close.
 */
#include "game/error_data.hpp"

#include "game/selection_window_animation.hpp"
#include "platform/anim/animator.hpp"
#include "platform/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_window_loader.hpp"

namespace cw {

void ErrorData::Show(const std::string& message) {
  if (errorText) errorText->text = message;
  // Set here rather than left to the animation, so the window catches input from the moment it is
  // shown.
  if (auto* group = gameObject()->GetComponent<CanvasGroup>()) group->blocksRaycasts = true;
  PlayWindowState(gameObject()->GetComponent<Animator>(), openAnim);
}

void ErrorData::Close() { PlayWindowState(gameObject()->GetComponent<Animator>(), closeAnim); }

void ErrorData::Update() {
  const CanvasGroup* group = gameObject()->GetComponent<CanvasGroup>();
  if (button && group) button->interactable = group->interactable;
}

bool ShowError(Engine& engine, const std::string& message) {
  ErrorData* window = engine.FindObjectOfType<ErrorData>();
  if (!window) return false;
  window->Show(message);
  return true;
}

ErrorData* BuildErrorWindow(Engine& engine, GameObject* parent) {
  const UiWindow built = BuildUiWindow(engine, WindowLayouts::ErrorWindow, parent);
  if (!built.root) return nullptr;
  auto* window = built.root->AddComponent<ErrorData>();
  window->errorText = FindUiComponent<TextLabel>(built.root, WindowParts::Message);
  window->button = FindUiComponent<Button>(built.root, WindowParts::CloseButton);
  // The handler holds a plain pointer, so it must not outlive the component.
  if (window->button) window->button->onClick.push_back([window] { window->Close(); });
  return window;
}

}  // namespace cw

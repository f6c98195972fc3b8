#include "platform/ui/ui_layout.hpp"

#include "platform/game_object.hpp"

namespace cw {
namespace {

// In canvas units, with the canvas's scale.
UiRect canvasRect(const GameObject& object, glm::vec2 screenSize, float& scale) {
  if (const Canvas* canvas = object.GetComponent<Canvas>()) {
    scale = canvas->ScaleFactor(screenSize);
    return {glm::vec2(0.0f), screenSize / scale};
  }
  if (!object.parent()) {
    scale = 1.0f;
    return {glm::vec2(0.0f), screenSize};
  }
  const UiRect parent = canvasRect(*object.parent(), screenSize, scale);
  const RectTransform* rect = object.GetComponent<RectTransform>();
  return rect ? rect->RectIn(parent) : parent;
}

}  // namespace

Canvas* CanvasOf(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent()) {
    if (Canvas* canvas = o->GetComponent<Canvas>()) return canvas;
  }
  return nullptr;
}

float CanvasScaleOf(const GameObject& object, glm::vec2 screenSize) {
  const Canvas* canvas = CanvasOf(object);
  return canvas ? canvas->ScaleFactor(screenSize) : 1.0f;
}

UiRect ScreenRectOf(const GameObject& object, glm::vec2 screenSize) {
  float scale = 1.0f;
  const UiRect rect = canvasRect(object, screenSize, scale);
  return rect.Scaled(scale);
}

GroupState GroupStateOf(const GameObject& object) {
  GroupState state;
  for (const GameObject* o = &object; o; o = o->parent()) {
    for (const CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
      if (!group->enabled()) continue;
      state.alpha *= group->alpha;
      state.interactable = state.interactable && group->interactable;
      state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
    }
  }
  return state;
}

}  // namespace cw

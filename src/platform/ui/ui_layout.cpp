#include "platform/ui/ui_layout.hpp"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "platform/game_object.hpp"

namespace cw {
namespace {

// Where an object lies in canvas units, and how many canvas units one of its own units is: the
// scales of its ancestors multiplied (each object scales about its pivot, as windows that open
// from their centre want).
struct Placement {
  UiRect rect;
  glm::vec2 scale{1.0f};
};

Placement canvasPlacement(const GameObject& object, glm::vec2 screenSize, float& canvasScale) {
  if (const Canvas* canvas = object.GetComponent<Canvas>()) {
    canvasScale = canvas->ScaleFactor(screenSize);
    return {{glm::vec2(0.0f), screenSize / canvasScale}};
  }
  if (!object.parent()) {
    canvasScale = 1.0f;
    return {{glm::vec2(0.0f), screenSize}};
  }
  const Placement parent = canvasPlacement(*object.parent(), screenSize, canvasScale);
  const RectTransform* rectTransform = object.GetComponent<RectTransform>();
  // Laid out in the parent's own units, then carried into canvas units.
  const UiRect parentLocal{glm::vec2(0.0f), parent.rect.size() / parent.scale};
  const UiRect local = rectTransform ? rectTransform->RectIn(parentLocal) : parentLocal;
  const glm::vec2 pivot = rectTransform ? rectTransform->pivot : glm::vec2(0.5f);
  const glm::vec2 own(object.transform().localScale());
  const glm::vec2 pivotAt = local.min + local.size() * pivot;
  const glm::vec2 a = parent.rect.min + parent.scale * (pivotAt + own * (local.min - pivotAt));
  const glm::vec2 b = parent.rect.min + parent.scale * (pivotAt + own * (local.max - pivotAt));
  // A negative scale mirrors; the rectangle stays ordered.
  return {{glm::min(a, b), glm::max(a, b)}, parent.scale * own};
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
  return canvasPlacement(object, screenSize, scale).rect.Scaled(scale);
}

float ElementScaleOf(const GameObject& object, glm::vec2 screenSize) {
  float scale = 1.0f;
  const glm::vec2 own = glm::abs(canvasPlacement(object, screenSize, scale).scale);
  return scale * std::min(own.x, own.y);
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

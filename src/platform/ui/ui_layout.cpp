#include "platform/ui/ui_layout.hpp"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "platform/game_object.hpp"

namespace cw {
namespace {

// Where an object lies: its rectangle in its own units, and how those map to canvas units,
// canvas = origin + scale * own, with the scales of it and its ancestors multiplied. Each object
// scales about its pivot, as windows that open from their middle want; no division, so a scale
// of 0 collapses an element to its pivot instead of breaking the layout below it.
struct Placement {
  UiRect local;
  glm::vec2 origin{0.0f};
  glm::vec2 scale{1.0f};

  UiRect inCanvas() const {
    const glm::vec2 a = origin + scale * local.min;
    const glm::vec2 b = origin + scale * local.max;
    // A negative scale mirrors; the rectangle stays ordered.
    return {glm::min(a, b), glm::max(a, b)};
  }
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
  // Laid out in the parent's own units; the object's own units are those, scaled about its pivot.
  const UiRect local = rectTransform ? rectTransform->RectIn(parent.local) : parent.local;
  const glm::vec2 pivotAt = local.min + local.size() * (rectTransform ? rectTransform->pivot : glm::vec2(0.5f));
  const glm::vec2 own(object.transform().localScale());
  return {local, parent.origin + parent.scale * pivotAt * (1.0f - own), parent.scale * own};
}

}  // namespace

Canvas* CanvasOf(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent()) {
    if (Canvas* canvas = o->GetComponent<Canvas>()) return canvas;
  }
  return nullptr;
}

float CanvasScaleOf(const GameObject& object, glm::vec2 screenSize) {
  float scale = 1.0f;
  const glm::vec2 own = glm::abs(canvasPlacement(object, screenSize, scale).scale);
  return scale * std::min(own.x, own.y);
}

UiRect ScreenRectOf(const GameObject& object, glm::vec2 screenSize) {
  float scale = 1.0f;
  return canvasPlacement(object, screenSize, scale).inCanvas().Scaled(scale);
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

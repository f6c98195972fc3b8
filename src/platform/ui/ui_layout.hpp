#pragma once
// Where elements are on the screen and what their groups say, found by walking up the
// hierarchy to the canvas.
#include <glm/vec2.hpp>

#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"

namespace cw {

class GameObject;

// The nearest canvas at or above the object, or nullptr.
Canvas* CanvasOf(const GameObject& object);
// Pixels per canvas unit at the object: its canvas's scale (1 without one) times the scales of
// the object and its ancestors, what text and picture borders are sized by and pointer moves
// are measured in. Of a squashed element the smaller axis, so they still fit.
float CanvasScaleOf(const GameObject& object, glm::vec2 screenSize);
// The object's rectangle in screen pixels, y up. A canvas covers the screen; an object without
// a RectTransform takes its parent's rectangle. Each object's Transform localScale (x, y)
// scales it and everything below about its pivot.
UiRect ScreenRectOf(const GameObject& object, glm::vec2 screenSize);

struct GroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};
// The enabled canvas groups at and above the object, combined.
GroupState GroupStateOf(const GameObject& object);

}  // namespace cw

/*
 * Turns anchors, pivot, position and size delta into a rectangle, and sets those fields for the
 * two usual cases, a fixed size and a stretch.
 */
#include "platform/ui/rect_transform.hpp"

namespace cw {

// In a parent 1280 wide from 0, anchors at 1, pivot 0.5, position -130 and size delta 150 put the
// pivot at 1150 and the element from 1075 to 1225.
UiRect RectTransform::RectIn(const UiRect& parent) const {
  const glm::vec2 parentSize = parent.size();
  const glm::vec2 lowAnchor = parent.min + anchorMin * parentSize;
  const glm::vec2 highAnchor = parent.min + anchorMax * parentSize;
  const glm::vec2 size = highAnchor - lowAnchor + sizeDelta;
  const glm::vec2 pivotAt = lowAnchor + (highAnchor - lowAnchor) * pivot + anchoredPosition;
  const glm::vec2 min = pivotAt - size * pivot;
  return {min, min + size};
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 pivotPoint, glm::vec2 position, glm::vec2 size) {
  anchorMin = anchorMax = anchor;
  pivot = pivotPoint;
  anchoredPosition = position;
  sizeDelta = size;
}

void RectTransform::Stretch(float inset) {
  anchorMin = glm::vec2(0.0f);
  anchorMax = glm::vec2(1.0f);
  pivot = glm::vec2(0.5f);
  anchoredPosition = glm::vec2(0.0f);
  // The inset is taken from both sides: 10 in a parent 200 wide leaves 180, from 10 to 190.
  sizeDelta = glm::vec2(-2.0f * inset);
}

}  // namespace cw

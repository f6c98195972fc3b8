#pragma once
// Where an interface element sits inside its parent: anchors pick a region of the parent
// (0..1 on each axis, y up), the size delta grows that region, the pivot is the element's own
// reference point and the anchored position moves the pivot away from the anchors' point.
// With equal anchors the element has a fixed size of sizeDelta; with anchors 0 and 1 it
// stretches with its parent, sizeDelta then adding to (or, negative, insetting) the parent.
#include <glm/vec2.hpp>

#include "platform/component.hpp"

namespace cw {

// An axis-aligned rectangle, y up.
struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  UiRect Scaled(float s) const { return {min * s, max * s}; }
};

class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f};

  // This element's rectangle inside its parent's, both in the same units.
  UiRect RectIn(const UiRect& parent) const;
  // Fixed size at one anchor point: the common case for a control.
  void Place(glm::vec2 anchor, glm::vec2 pivotPoint, glm::vec2 position, glm::vec2 size);
  // Fills the parent, inset by `inset` on every side.
  void Stretch(float inset = 0.0f);
};

}  // namespace cw

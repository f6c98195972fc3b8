#pragma once
// Layout groups place the RectTransforms of their active children each frame (see
// layout_controller.hpp): a row, a column, or a grid (grid_layout_group.hpp). A child is
// anchored to the group's top-left corner and moved and sized there, so whatever anchors it
// had are replaced; a LayoutElement with ignoreLayout keeps a child out.
#include <vector>

#include "platform/component.hpp"
#include "platform/ui/layout_element.hpp"
#include "platform/ui/text_layout.hpp"

namespace cw {

class RectTransform;

class LayoutGroup : public Component, public LayoutController {
 public:
  RectOffset padding;
  // Where children that do not fill the group sit inside it.
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  Phase layoutPhase() const override { return Phase::Arrange; }
  // The room the children ask for on the axis, padding included.
  virtual AxisSizes ContentSizes(int axis, const LayoutContext& context) const = 0;

 protected:
  // Active children with a RectTransform that take part, in sibling order.
  std::vector<RectTransform*> layoutChildren(const LayoutContext& context) const;
  // 0 at the left (axis 0) or top (axis 1) of the free room, 1 at the other end.
  float alignmentOn(int axis) const;
  // The padding before (left, top) and after (right, bottom) the children on the axis.
  float paddingBefore(int axis) const { return axis == 0 ? padding.left : padding.top; }
  float paddingTotal(int axis) const { return axis == 0 ? padding.left + padding.right : padding.top + padding.bottom; }
  // Puts the child at offset from the group's left (axis 0) or top (axis 1) edge with that size.
  static void PlaceAlongAxis(RectTransform& child, int axis, float offset, float size);
};

// A row (HorizontalLayoutGroup) or column (VerticalLayoutGroup) of children, spacing apart.
// Along each axis a child keeps its own size unless the group controls it; a controlled child
// gets its preferred size (LayoutSizesOf), squeezed toward its minimum when room is short and
// grown by its flexible share when room is left. Force-expand counts every child as at least
// one flexible share: along the line the leftover room is shared out (as size when controlled,
// as slots the child is aligned in when not); across it the child fills the group.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.0f;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;

  AxisSizes ContentSizes(int axis, const LayoutContext& context) const override;
  void ApplyLayout(int axis, const LayoutContext& context) override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(int lineAxis) : lineAxis_(lineAxis) {}

 private:
  AxisSizes childSizes(const RectTransform& child, int axis, glm::vec2 ownSize, const LayoutContext& context) const;
  bool controls(int axis) const { return axis == 0 ? childControlWidth : childControlHeight; }
  bool expands(int axis) const { return axis == 0 ? childForceExpandWidth : childForceExpandHeight; }

  int lineAxis_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(0) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(1) {}
};

}  // namespace cw

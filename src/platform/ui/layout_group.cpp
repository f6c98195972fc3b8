/*
 * Arranges a group's children in a row or column and reports the room they need. Both ContentSizes
 * and ApplyLayout collect children through layoutChildren and their wishes through childSizes, so
 * what is asked for matches what is placed. Placement stretches or aligns each child across the
 * line, and along it shares out the surplus or the shortage, with PlaceAlongAxis writing the
 * result into one axis of each RectTransform.
 */
#include "platform/ui/layout_group.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/ui/rect_transform.hpp"

namespace cw {

// Keeps the hierarchy's order, which becomes the placement order. Inactive children, those without
// a RectTransform and those that ignore layout take no slot.
std::vector<RectTransform*> LayoutGroup::layoutChildren(const LayoutContext& context) const {
  std::vector<RectTransform*> children;
  const GameObject& self = *gameObject();
  children.reserve(static_cast<std::size_t>(self.childCount()));
  for (int i = 0; i < self.childCount(); ++i) {
    const GameObject* child = self.GetChild(i);
    if (!child->activeSelf()) continue;
    RectTransform* rect = child->GetComponent<RectTransform>();
    if (!rect) continue;
    if (const LayoutElement* e = LayoutElementOf(*child, context); e && e->ignoreLayout) continue;
    children.push_back(rect);
  }
  return children;
}

float LayoutGroup::alignmentOn(int axis) const {
  const int anchor = static_cast<int>(childAlignment);
  // Anchors form a 3 by 3 table read row by row: anchor 5 gives 1.0 across and 0.5 down.
  return static_cast<float>(axis == 0 ? anchor % 3 : anchor / 3) * 0.5f;
}

void LayoutGroup::PlaceAlongAxis(RectTransform& child, int axis, float offset, float size) {
  // Anchored at the parent's left or top edge; y runs up, offsets run down from the top.
  const auto a = static_cast<glm::length_t>(axis);
  // With both anchors at the same point, sizeDelta is the size itself and not a difference from
  // the parent's.
  child.anchorMin[a] = child.anchorMax[a] = axis == 0 ? 0.0f : 1.0f;
  child.sizeDelta[a] = size;
  // The position is that of the pivot: offset 10, size 40 and a centred pivot give 30 across, or
  // -30 on the vertical axis.
  child.anchoredPosition[a] = axis == 0 ? offset + size * child.pivot.x : -offset - size * (1.0f - child.pivot.y);
}

AxisSizes HorizontalOrVerticalLayoutGroup::childSizes(const RectTransform& child, int axis, glm::vec2 ownSize,
                                                      const LayoutContext& context) const {
  AxisSizes sizes;
  if (controls(axis)) {
    sizes = LayoutSizesOf(*child.gameObject(), axis, context);
  } else {
    // Equal minimum and preferred sizes leave nothing to squeeze, so the child keeps its own size.
    sizes.min = sizes.preferred = OwnSizeOf(*child.gameObject(), axis, ownSize, context);
  }
  if (expands(axis)) sizes.flexible = std::max(sizes.flexible, 1.0f);
  return sizes;
}

AxisSizes HorizontalOrVerticalLayoutGroup::ContentSizes(int axis, const LayoutContext& context) const {
  const glm::vec2 ownSize = CanvasSizeOf(*gameObject(), context.screenSize);
  const std::vector<RectTransform*> children = layoutChildren(context);
  AxisSizes total;
  for (const RectTransform* child : children) {
    const AxisSizes s = childSizes(*child, axis, ownSize, context);
    // Along the line the children add up; across it the largest one decides.
    if (axis == lineAxis_) {
      total.min += s.min;
      total.preferred += s.preferred;
      total.flexible += s.flexible;
    } else {
      total.min = std::max(total.min, s.min);
      total.preferred = std::max(total.preferred, s.preferred);
      total.flexible = std::max(total.flexible, s.flexible);
    }
  }
  // The count is unsigned, so the empty case is kept away from the subtraction.
  const float gaps = axis == lineAxis_ && !children.empty() ? spacing * static_cast<float>(children.size() - 1) : 0.0f;
  total.min += paddingTotal(axis) + gaps;
  total.preferred += paddingTotal(axis) + gaps;
  return total;
}

void HorizontalOrVerticalLayoutGroup::ApplyLayout(int axis, const LayoutContext& context) {
  const glm::vec2 ownSize = CanvasSizeOf(*gameObject(), context.screenSize);
  const float size = ownSize[static_cast<glm::length_t>(axis)];
  const std::vector<RectTransform*> children = layoutChildren(context);
  if (children.empty()) return;
  const float align = alignmentOn(axis);
  // Each child's own size, read before the first placement re-anchors it.
  std::vector<AxisSizes> sizes;
  sizes.reserve(children.size());
  for (const RectTransform* child : children) sizes.push_back(childSizes(*child, axis, ownSize, context));

  if (axis != lineAxis_) {
    const float inner = size - paddingTotal(axis);
    for (std::size_t i = 0; i < children.size(); ++i) {
      const AxisSizes& s = sizes[i];
      float childSize = s.preferred;
      // With an inner length of 200, a minimum of 50 and a preferred size of 120, the child gets
      // 120, or 200 if flexible. An inner length of 30 still gives 50, which overruns the padding.
      if (controls(axis)) childSize = s.flexible > 0.0f ? std::max(inner, s.min) : std::clamp(inner, s.min, s.preferred);
      PlaceAlongAxis(*children[i], axis, paddingBefore(axis) + (inner - childSize) * align, childSize);
    }
    return;
  }

  AxisSizes total;
  for (const AxisSizes& s : sizes) {
    total.min += s.min;
    total.preferred += s.preferred;
    total.flexible += s.flexible;
  }
  const float gaps = spacing * static_cast<float>(children.size() - 1);
  total.min += paddingTotal(axis) + gaps;
  total.preferred += paddingTotal(axis) + gaps;

  float offset = paddingBefore(axis);
  float perFlexible = 0.0f;
  const float surplus = size - total.preferred;
  if (surplus > 0.0f) {
    if (total.flexible > 0.0f) {
      perFlexible = surplus / total.flexible;
    } else {
      // Alignment shifts the line as a whole only when no child is flexible, since flexible
      // children use up the surplus.
      offset += surplus * align;
    }
  }
  // Short of room, every child gives up the same share of what lies between its minimum and
  // its preferred size.
  const float squeeze = total.preferred > total.min ? std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f) : 1.0f;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const AxisSizes& s = sizes[i];
    // Two children with minimum 50 and preferred 150 in a length of 250, without gaps or padding,
    // give a squeeze of 150 / 200 = 0.75 and slots of 125. Below the total minimum the squeeze is
    // 0 and the line runs past the group.
    const float slot = s.min + (s.preferred - s.min) * squeeze + s.flexible * perFlexible;
    if (controls(axis)) {
      PlaceAlongAxis(*children[i], axis, offset, slot);
    } else {
      // A child whose size is not controlled is aligned inside its slot, which can be larger when
      // it has a flexible share.
      PlaceAlongAxis(*children[i], axis, offset + (slot - s.preferred) * align, s.preferred);
    }
    offset += slot + spacing;
  }
}

}  // namespace cw

/*
 * Resizes an element to its content's minimum or preferred size, one axis at a time; an
 * unconstrained axis or an element without a RectTransform is left untouched.
 */
#include "platform/ui/content_size_fitter.hpp"

#include "platform/game_object.hpp"
#include "platform/ui/layout_element.hpp"
#include "platform/ui/rect_transform.hpp"

namespace cw {

std::optional<float> ContentSizeFitter::TargetSize(int axis, const LayoutContext& context) const {
  const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
  if (mode == FitMode::Unconstrained) return std::nullopt;
  const AxisSizes sizes = LayoutSizesOf(*gameObject(), axis, context);
  return mode == FitMode::MinSize ? sizes.min : sizes.preferred;
}

void ContentSizeFitter::ApplyLayout(int axis, const LayoutContext& context) {
  RectTransform* rect = gameObject()->GetComponent<RectTransform>();
  if (!rect) return;
  const std::optional<float> target = TargetSize(axis, context);
  if (!target) return;
  const GameObject* parent = gameObject()->parent();
  const glm::vec2 parentSize = parent ? CanvasSizeOf(*parent, context.screenSize) : glm::vec2(0.0f);
  // Anchors from 0 to 1 under a parent 300 wide already span 300, so a target of 200 stores -100.
  // With equal anchors, or no parent, the delta is the target itself.
  const auto a = static_cast<glm::length_t>(axis);
  // The anchors' own span of the parent counts toward the size; the delta makes up the rest.
  rect->sizeDelta[a] = *target - (rect->anchorMax[a] - rect->anchorMin[a]) * parentSize[a];
}

}  // namespace cw

#pragma once
// Sizes its own element to what its content asks for (layout_element.hpp, LayoutSizesOf): a
// list's content grows with its rows, a label's box with its text. The element keeps its
// anchors and pivot, so content pinned to the top of a scroll view grows downward.
#include <optional>

#include "platform/component.hpp"
#include "platform/ui/layout_controller.hpp"

namespace cw {

class ContentSizeFitter : public Component, public LayoutController {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };

  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  // The size it gives its element on the axis; nothing where that axis is left alone.
  std::optional<float> TargetSize(int axis, const LayoutContext& context) const;

  Phase layoutPhase() const override { return Phase::Fit; }
  void ApplyLayout(int axis, const LayoutContext& context) override;
};

}  // namespace cw

#pragma once
// Components that place interface elements before each hit test and each draw. The interface
// system runs them (RunLayoutPass) at the start of every frame's pointer handling and before
// every draw list, so what is hit and what is drawn agree, headless or in the window.
//
// The pass runs per axis, across (0) and then up (1). On each axis every Fit controller first
// sizes its own element (content size fitters), then every Arrange controller places its
// children (layout groups), both in hierarchy order: a group's own size is settled before it
// arranges, and a parent arranges before its children do. Widths are thus final before any
// height is worked out, which a grid that wraps its cells needs. Settle controllers run once
// after both axes: a scroll view keeps its content in range, an input field places its caret.
#include <glm/vec2.hpp>

namespace cw {

class Engine;
class LayoutIndex;
class UiSystem;

struct LayoutContext {
  glm::vec2 screenSize{0.0f};
  // For the font that text sizes need; none measures text as empty.
  UiSystem* ui = nullptr;
  // The pass's table of layout components; without one each object's components are searched.
  const LayoutIndex* index = nullptr;
};

class LayoutController {
 public:
  enum class Phase { Fit, Arrange, Settle };

  virtual ~LayoutController() = default;
  virtual Phase layoutPhase() const = 0;
  // axis is 0 or 1 for Fit and Arrange, -1 for Settle.
  virtual void ApplyLayout(int axis, const LayoutContext& context) = 0;
};

// Runs every controller with a context that has the pass's LayoutIndex.
void RunLayoutPass(Engine& engine, const LayoutContext& context);

}  // namespace cw

#pragma once
// What an element asks of the layout group it sits in, and the sizes groups work with.
#include <glm/vec2.hpp>

#include "platform/component.hpp"
#include "platform/ui/layout_controller.hpp"
#include "platform/ui/rect_transform.hpp"

namespace cw {

class GameObject;

// Overrides the sizes a layout group reads for this element; a negative value leaves that one
// to the element's content (its own layout group, or its label's text).
class LayoutElement : public Component {
 public:
  // Out of its group's layout entirely: placed by its own RectTransform.
  bool ignoreLayout = false;
  float minWidth = -1.0f;
  float minHeight = -1.0f;
  float preferredWidth = -1.0f;
  float preferredHeight = -1.0f;
  // Shares of the room left over once every element has its preferred size.
  float flexibleWidth = -1.0f;
  float flexibleHeight = -1.0f;
};

// Inner margins of a layout group, in canvas units.
struct RectOffset {
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
};

// One axis of an element's wishes, in canvas units.
struct AxisSizes {
  float min = 0.0f;
  float preferred = 0.0f;
  float flexible = 0.0f;
};

// The object's enabled LayoutElement, or nullptr.
const LayoutElement* LayoutElementOf(const GameObject& object, const LayoutContext& context);

// The sizes an element asks for on the axis from a group that controls its size: its
// LayoutElement's values where set, else those of its own layout group (its children's room)
// or its label (the text's extent); anything else asks for no room.
AxisSizes LayoutSizesOf(const GameObject& object, int axis, const LayoutContext& context);

// The element's size on the axis where its group leaves it alone: its content size fitter's
// choice when it has one for the axis, else its current size inside a parent of parentSize.
float OwnSizeOf(const GameObject& object, int axis, glm::vec2 parentSize, const LayoutContext& context);

// The element's rectangle as laid out, in its canvas's units: its anchors, size and offsets
// inside its parents' rectangles, unmoved by any scale that animates it on screen. Layouts and
// scroll views work in these units, so a window growing open does not rearrange its lists.
UiRect LaidOutRectOf(const GameObject& object, glm::vec2 screenSize);
inline glm::vec2 CanvasSizeOf(const GameObject& object, glm::vec2 screenSize) { return LaidOutRectOf(object, screenSize).size(); }

}  // namespace cw

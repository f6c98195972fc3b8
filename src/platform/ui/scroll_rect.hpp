#pragma once
// A scroll view: content larger than its viewport, moved by dragging and by the mouse wheel
// and always kept covering the viewport (content smaller than the viewport sits at its pivot's
// place in it). The viewport should carry a RectMask so the content outside it is not drawn
// or hit. A press on a button in the list still clicks; once the pointer moves more than
// dragThreshold the list scrolls instead and the button is let go.
//
// The normalized position runs 0..1 on each axis: x 0 shows the content's left end, y 1 its
// top end (the start of a list), y 0 its bottom.
#include <functional>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/ui/layout_controller.hpp"
#include "platform/ui/pointer_handler.hpp"
#include "platform/ui/rect_transform.hpp"

namespace cw {

class ScrollRect : public PointerHandler, public LayoutController {
 public:
  RectTransform* content = nullptr;
  // nullptr: the scroll view's own rectangle.
  RectTransform* viewport = nullptr;
  bool horizontal = false;
  bool vertical = true;
  // Canvas units the content moves per wheel notch.
  float scrollSensitivity = 40.0f;
  // Canvas units a press inside the list travels before it becomes a scroll.
  float dragThreshold = 10.0f;
  // Told the normalized position whenever it changes.
  std::vector<std::function<void(glm::vec2)>> onValueChanged;

  // On the interface system's screen.
  glm::vec2 normalizedPosition() const;
  // Holds through the next layout too, so a list built in the same frame opens where asked.
  void SetNormalizedPosition(glm::vec2 position);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float x);
  void SetVerticalNormalizedPosition(float y);
  // Moves the content by that many canvas units along the enabled axes, within range.
  void MoveContent(glm::vec2 offset);
  bool dragging() const { return dragging_; }

  void OnPointerDown(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  bool OnScroll(const PointerEvent& event) override;
  std::optional<float> dragTakeoverDistance(glm::vec2 screenSize) const override;

  Phase layoutPhase() const override { return Phase::Settle; }
  void ApplyLayout(int axis, const LayoutContext& context) override;

 protected:
  void OnDisable() override { dragging_ = false; }

 private:
  struct Bounds {
    UiRect view;     // canvas units
    UiRect content;  // canvas units, in the same frame
  };
  std::optional<Bounds> bounds(glm::vec2 screenSize) const;
  bool scrolls(int axis) const { return axis == 0 ? horizontal : vertical; }
  // Moves the content back into range on the enabled axes.
  void clamp(glm::vec2 screenSize);
  void notifyIfMoved(glm::vec2 screenSize);
  glm::vec2 normalizedAt(glm::vec2 screenSize) const;
  void moveTo(glm::vec2 position, glm::vec2 screenSize);

  bool dragging_ = false;
  int pointerId_ = 0;
  std::optional<glm::vec2> lastNotified_;
  std::optional<glm::vec2> pending_;
};

}  // namespace cw

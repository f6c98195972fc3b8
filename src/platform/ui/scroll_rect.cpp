/*
 * Scrolls by changing the content's anchored position inside a viewport. Drags and wheel turns go
 * through MoveContent, which shifts the content, clamps it to the view and tells listeners if the
 * normalized position changed. Setting a normalized position moves the content at once and is also
 * remembered, so that ApplyLayout can repeat it when sizes are settled. Rectangles are measured
 * again at each of these steps, so the clamp sees the move just made.
 */
#include "platform/ui/scroll_rect.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine.hpp"
#include "platform/ui/layout_element.hpp"
#include "platform/ui/ui_layout.hpp"
#include "platform/ui/ui_system.hpp"

namespace cw {

// Without a viewport the object's own rectangle is the view. Callers must handle the empty result,
// which means there is no content to scroll.
std::optional<ScrollRect::Bounds> ScrollRect::bounds(glm::vec2 screenSize) const {
  if (!content || !gameObject()) return std::nullopt;
  const GameObject& view = viewport ? *viewport->gameObject() : *gameObject();
  // As laid out, not as drawn: a view scaled by an opening window keeps its place in the list.
  return Bounds{LaidOutRectOf(view, screenSize), LaidOutRectOf(*content->gameObject(), screenSize)};
}

glm::vec2 ScrollRect::normalizedAt(glm::vec2 screenSize) const {
  // Nothing to scroll reads as the start: the left end and the top.
  glm::vec2 position(0.0f, 1.0f);
  const std::optional<Bounds> b = bounds(screenSize);
  if (!b) return position;
  for (glm::length_t a = 0; a < 2; ++a) {
    const float free = b->content.size()[a] - b->view.size()[a];
    // The share of the hidden length that lies before the view's low edge. With a view 100 high at
    // 0 and content 300 high starting at -50, 200 is free and the position is 50 / 200 = 0.25; at
    // 1 the tops meet.
    if (free > 0.0f) position[a] = std::clamp((b->view.min[a] - b->content.min[a]) / free, 0.0f, 1.0f);
  }
  return position;
}

glm::vec2 ScrollRect::normalizedPosition() const {
  return gameObject() ? normalizedAt(UiSystem::Of(engine()).screenSize()) : glm::vec2(0.0f, 1.0f);
}

void ScrollRect::SetNormalizedPosition(glm::vec2 position) {
  if (!gameObject()) return;
  // Kept for the next ApplyLayout, because the content's size may still change before then and the
  // same position would need another offset.
  pending_ = position;
  const glm::vec2 screen = UiSystem::Of(engine()).screenSize();
  moveTo(position, screen);
  notifyIfMoved(screen);
}

void ScrollRect::moveTo(glm::vec2 position, glm::vec2 screenSize) {
  const std::optional<Bounds> b = bounds(screenSize);
  if (!b) return;
  for (glm::length_t a = 0; a < 2; ++a) {
    const float free = b->content.size()[a] - b->view.size()[a];
    // A non-finite value would pass through std::clamp and spoil the anchored position for good,
    // so that axis is left where it is.
    if (!scrolls(static_cast<int>(a)) || free <= 0.0f || !std::isfinite(position[a])) continue;
    // The reverse of normalizedAt: position 0.25 with 200 free wants the content to start 50 below
    // the view's low edge. Adding the difference to the anchored position works because the
    // rectangle moves with it one for one.
    const float wantedMin = b->view.min[a] - std::clamp(position[a], 0.0f, 1.0f) * free;
    content->anchoredPosition[a] += wantedMin - b->content.min[a];
  }
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }

void ScrollRect::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }

void ScrollRect::MoveContent(glm::vec2 offset) {
  if (!content || !gameObject()) return;
  // A drag or wheel turn replaces a remembered position; otherwise the next layout would jump back
  // to it.
  pending_.reset();
  if (horizontal) content->anchoredPosition.x += offset.x;
  if (vertical) content->anchoredPosition.y += offset.y;
  const glm::vec2 screen = UiSystem::Of(engine()).screenSize();
  clamp(screen);
  notifyIfMoved(screen);
}

void ScrollRect::clamp(glm::vec2 screenSize) {
  const std::optional<Bounds> b = bounds(screenSize);
  if (!b) return;
  for (glm::length_t a = 0; a < 2; ++a) {
    if (!scrolls(static_cast<int>(a))) continue;
    const UiRect& v = b->view;
    const UiRect& c = b->content;
    float shift = 0.0f;
    if (c.size()[a] <= v.size()[a]) {
      // Content that fits is not scrolled but rests by its pivot. In a view 100 high, content 40
      // high with pivot 1 starts 60 up and touches the top; with pivot 0 it lies at the bottom.
      shift = v.min[a] + (v.size()[a] - c.size()[a]) * content->pivot[a] - c.min[a];
    } else if (c.min[a] > v.min[a]) {
      // The content is larger than the view here, so at most one end can show a gap, and one shift
      // closes it without opening another.
      shift = v.min[a] - c.min[a];
    } else if (c.max[a] < v.max[a]) {
      shift = v.max[a] - c.max[a];
    }
    content->anchoredPosition[a] += shift;
  }
}

void ScrollRect::notifyIfMoved(glm::vec2 screenSize) {
  const glm::vec2 now = normalizedAt(screenSize);
  // The first call only records where the view starts, so listeners hear of later changes and not
  // of the initial position.
  const bool first = !lastNotified_;
  if (!first && *lastNotified_ == now) return;
  lastNotified_ = now;
  if (first) return;
  // A listener may add listeners or destroy the view: call a copy.
  const auto listeners = onValueChanged;
  // The loop uses only locals, so it can go on after a listener has destroyed this view.
  for (const auto& listener : listeners) {
    if (listener) listener(now);
  }
}

void ScrollRect::OnPointerDown(const PointerEvent& event) {
  if (!content) return;
  dragging_ = true;
  pointerId_ = event.pointerId;
}

void ScrollRect::OnDrag(const PointerEvent& event) {
  if (!dragging_ || event.pointerId != pointerId_) return;
  // The drag comes in screen pixels while the anchored position is in canvas units: at scale 2, 30
  // pixels move the content 15.
  MoveContent(event.delta / CanvasScaleOf(*gameObject(), event.screenSize));
}

void ScrollRect::OnPointerUp(const PointerEvent& event) {
  if (event.pointerId == pointerId_) dragging_ = false;
}

bool ScrollRect::OnScroll(const PointerEvent& event) {
  const std::optional<Bounds> b = bounds(event.screenSize);
  if (!b) return false;
  const glm::vec2 wheel = event.scrollDelta;
  glm::vec2 offset(0.0f);
  if (horizontal && !vertical) {
    // An ordinary wheel turned away from the player goes back toward the left end.
    offset.x = std::abs(wheel.x) > std::abs(wheel.y) ? -wheel.x : wheel.y;
  } else {
    // Turned away, the view goes up the list, so the content moves down.
    offset = -wheel;
  }
  bool movable = false;
  for (glm::length_t a = 0; a < 2; ++a) {
    // Only the axis, the wheel's direction and the sizes are checked, not the present place, so a
    // view already at its end still keeps the wheel from the views around it.
    if (scrolls(static_cast<int>(a)) && offset[a] != 0.0f && b->content.size()[a] > b->view.size()[a]) movable = true;
  }
  // Nothing to scroll here: a scroll view around this one may take the wheel.
  if (!movable) return false;
  MoveContent(offset * scrollSensitivity);
  return true;
}

std::optional<float> ScrollRect::dragTakeoverDistance(glm::vec2 screenSize) const {
  if (!content || !isActiveAndEnabled()) return std::nullopt;
  // The threshold is in canvas units and the caller compares pixels, so it grows with the canvas
  // scale: 10 at scale 2 asks for 20 pixels.
  return dragThreshold * CanvasScaleOf(*gameObject(), screenSize);
}

void ScrollRect::ApplyLayout(int, const LayoutContext& context) {
  // The content may only now have its size.
  if (pending_) moveTo(*pending_, context.screenSize);
  // Dropped after one use, so later layouts only clamp and do not pull the view back to an old
  // position. The clamp follows the move, and listeners are told last, once the content has its
  // final place.
  pending_.reset();
  clamp(context.screenSize);
  notifyIfMoved(context.screenSize);
}

}  // namespace cw

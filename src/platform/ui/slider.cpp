/*
 * Turns pointer positions into values and values into anchors: presses and drags go through
 * setFromPointer to SetValue, which stores the value, places the visuals and only then tells the
 * listeners.
 */
#include "platform/ui/slider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/game_object.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_layout.hpp"

namespace cw {

void Slider::SetValue(float value, bool notify) {
  // std::clamp needs its lower bound first, and the range may run backwards.
  const float low = std::min(minValue, maxValue);
  const float high = std::max(minValue, maxValue);
  // NaN or an infinity becomes the low end.
  float v = std::isfinite(value) ? std::clamp(value, low, high) : low;
  if (wholeNumbers) v = std::round(v);
  if (v == value_) return;
  value_ = v;
  placeVisuals();
  if (!notify) return;
  callListeners(onValueChanged, v);
}

float Slider::normalizedValue() const {
  // Avoids dividing by zero. A reversed range works below: from 10 to 0, value 2 gives (2 - 10) /
  // (0 - 10) = 0.8.
  if (maxValue == minValue) return 0.0f;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::OnPointerDown(const PointerEvent& event) {
  Selectable::OnPointerDown(event);
  setFromPointer(event);
}

void Slider::OnDrag(const PointerEvent& event) { setFromPointer(event); }

void Slider::setFromPointer(const PointerEvent& event) {
  if (!IsInteractable()) return;
  const UiRect rect = ScreenRectOf(*gameObject(), event.screenSize);
  const float width = rect.size().x;
  if (width <= 0.0f) return;
  // With the left edge at 100 and a width of 200, a pointer at 150 gives 0.25, so 2.5 in a range
  // 0..10.
  const float t = std::clamp((event.position.x - rect.min.x) / width, 0.0f, 1.0f);
  SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::placeVisuals() {
  const float t = normalizedValue();
  if (fillRect) {
    fillRect->anchorMin = glm::vec2(0.0f, 0.0f);
    fillRect->anchorMax = glm::vec2(t, 1.0f);
  }
  if (handleRect) {
    handleRect->anchorMin = glm::vec2(t, 0.0f);
    handleRect->anchorMax = glm::vec2(t, 1.0f);
  }
}

}  // namespace cw

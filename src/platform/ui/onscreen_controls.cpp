/*
 * Turns pointer events into the axes and buttons of each frame's input. The event methods only
 * change state kept in the control; WriteInput later copies that state into the frame, and the
 * look pad and buttons then clear what must count once. The joystick and look pad hold on to the
 * first pointer pressed on them and ignore others until it lifts or the control is disabled.
 */
#include "platform/ui/onscreen_controls.hpp"

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/engine.hpp"
#include "platform/ui/control_bindings.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_layout.hpp"

namespace cw {

void Joystick::OnPointerDown(const PointerEvent& event) {
  if (tracking_) return;
  tracking_ = true;
  pointerId_ = event.pointerId;
  follow(event);
}

void Joystick::OnDrag(const PointerEvent& event) {
  if (tracking_ && event.pointerId == pointerId_) follow(event);
}

void Joystick::OnPointerUp(const PointerEvent& event) {
  if (tracking_ && event.pointerId == pointerId_) release();
}

// Works in canvas units, so the pixel offset is divided by the canvas scale. At scale 2 with
// radius 80, a pointer 240 pixels right of the centre is 120 units away; the offset is cut to 80,
// the knob sits there and the axis reads 1.
void Joystick::follow(const PointerEvent& event) {
  const GameObject& centreOf = base ? *base->gameObject() : *gameObject();
  const glm::vec2 centre = ScreenRectOf(centreOf, event.screenSize).center();
  const float scale = CanvasScaleOf(*gameObject(), event.screenSize);
  glm::vec2 offset = (event.position - centre) / scale;
  const float length = glm::length(offset);
  // A radius of zero or less pins the stick at rest and keeps the divisions below from dividing by
  // zero.
  if (radius <= 0.0f) {
    offset = glm::vec2(0.0f);
  } else if (length > radius) {
    offset *= radius / length;
  }
  value_ = radius > 0.0f ? offset / radius : glm::vec2(0.0f);
  if (knob) knob->anchoredPosition = offset;
}

void Joystick::release() {
  tracking_ = false;
  value_ = glm::vec2(0.0f);
  if (knob) knob->anchoredPosition = glm::vec2(0.0f);
}

void Joystick::WriteInput(InputFrame& frame) {
  // The comparison is strict, so a stick at rest or an equal value leaves the axis as it was.
  const auto stronger = [&frame](const char* name, float v) {
    if (std::fabs(v) > std::fabs(frame.axis(name))) frame.axes[name] = v;
  };
  stronger(ControlNames::Horizontal, value_.x);
  stronger(ControlNames::Vertical, value_.y);
}

void LookPad::OnPointerDown(const PointerEvent& event) {
  if (tracking_) return;
  tracking_ = true;
  pointerId_ = event.pointerId;
}

void LookPad::OnDrag(const PointerEvent& event) {
  if (tracking_ && event.pointerId == pointerId_) pending_ += event.delta;
}

// The pending drag is kept on release, so movement made just before the finger lifted still
// reaches the next frame.
void LookPad::OnPointerUp(const PointerEvent& event) {
  if (tracking_ && event.pointerId == pointerId_) tracking_ = false;
}

void LookPad::OnDisable() {
  tracking_ = false;
  pending_ = glm::vec2(0.0f);
}

// Several drag events may fall in one frame; their sum is added to what the axes already hold,
// then cleared so that it turns the view once.
void LookPad::WriteInput(InputFrame& frame) {
  frame.axes[ControlNames::LookX] += pending_.x * LOOK_AXIS_PER_PIXEL;
  frame.axes[ControlNames::LookY] += pending_.y * LOOK_AXIS_PER_PIXEL;
  pending_ = glm::vec2(0.0f);
}

void VirtualButton::WriteInput(InputFrame& frame) {
  if (pressed() && !buttonName.empty()) frame.buttons.insert(buttonName);
  // Reported apart from pressed(), which a quick tap may already have ended by now.
  if (struck_ && !buttonName.empty()) frame.pressedButtons.insert(buttonName);
  struck_ = false;
}

void VirtualButton::OnPointerDown(const PointerEvent& event) {
  Selectable::OnPointerDown(event);
  struck_ = true;
}

void VirtualButton::OnDisable() {
  Selectable::OnDisable();
  struck_ = false;
}

void OnScreenControls::SetVisible(bool visible) {
  visible_ = visible;
  // Switches the direct children and not the root, which keeps its own active state.
  for (int i = 0; i < gameObject()->childCount(); ++i) gameObject()->GetChild(i)->SetActive(visible);
}

VirtualButton* OnScreenControls::FindButton(const std::string& name) const {
  for (VirtualButton* b : buttons) {
    if (b->buttonName == name) return b;
  }
  return nullptr;
}

}  // namespace cw

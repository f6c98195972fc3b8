#pragma once
// The on-screen control set of the play scenes: a joystick bottom-left for "Horizontal" and
// "Vertical", a look pad over the right half for "Axis X" and "Axis Y", and the buttons
// "Jump", "Dush", "Sprint" and "ThirdPerson". They answer touches and the mouse alike and
// write into each frame's input, so the characters read them through Input::GetAxis and
// Input::GetButton / GetButtonDown / GetButtonUp like any key.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/ui/pointer_handler.hpp"
#include "platform/ui/selectable.hpp"

namespace cw {

class Engine;
class RectTransform;

// The stick follows the first pointer pressed on its area, within `radius` canvas units of
// the base's centre; its axes are that offset over the radius (length at most 1), and
// return to 0 when the pointer lifts. Keys held for the same axes win when they are stronger.
class Joystick : public PointerHandler, public InputWriter {
 public:
  RectTransform* base = nullptr;
  RectTransform* knob = nullptr;
  float radius = 80.0f;

  glm::vec2 value() const { return value_; }

  void OnPointerDown(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void WriteInput(InputFrame& frame) override;

 protected:
  void OnDisable() override { release(); }

 private:
  void follow(const PointerEvent& event);
  void release();
  int pointerId_ = 0;
  bool tracking_ = false;
  glm::vec2 value_{0.0f};
};

// Dragging the pad turns the view: each frame's drag in pixels times LOOK_AXIS_PER_PIXEL is
// added to "Axis X" (right positive) and "Axis Y" (up positive), as the locked mouse does.
class LookPad : public PointerHandler, public InputWriter {
 public:
  void OnPointerDown(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void WriteInput(InputFrame& frame) override;

 protected:
  void OnDisable() override;

 private:
  int pointerId_ = 0;
  bool tracking_ = false;
  glm::vec2 pending_{0.0f};
};

// Held while any pointer pressed on it is down; the frame's buttons set then carries its name.
class VirtualButton : public Selectable, public InputWriter {
 public:
  std::string buttonName;

  void WriteInput(InputFrame& frame) override;
  void OnPointerDown(const PointerEvent& event) override;

 protected:
  void OnDisable() override;

 private:
  // Pressed since the last frame was written, so a tap let go before then still counts.
  bool struck_ = false;
};

// The set's root. Hiding it (desktop players may) releases every control.
class OnScreenControls : public Component {
 public:
  Joystick* joystick = nullptr;
  LookPad* lookPad = nullptr;
  std::vector<VirtualButton*> buttons;

  void SetVisible(bool visible);
  bool visible() const { return visible_; }
  // The button with that name, or nullptr.
  VirtualButton* FindButton(const std::string& name) const;

 private:
  bool visible_ = true;
};

// Builds the control set as a canvas object named "OnScreenControls" in the current scene,
// laid out for a 1280 x 720 reference screen; pictures come from the assets' "ui" folder.
OnScreenControls* BuildOnScreenControls(Engine& engine);

}  // namespace cw

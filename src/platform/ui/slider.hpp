#pragma once
// A horizontal slider: pressing or dragging sets the value from where the pointer is along
// the slider's rectangle; the fill grows from the left to the value and the handle sits on it.
#include <functional>
#include <vector>

#include "platform/ui/selectable.hpp"

namespace cw {

class RectTransform;

class Slider : public Selectable {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  RectTransform* fillRect = nullptr;
  RectTransform* handleRect = nullptr;
  std::vector<std::function<void(float)>> onValueChanged;

  float value() const { return value_; }
  // Clamped to min..max (rounded when wholeNumbers); listeners hear only real changes.
  void SetValue(float value, bool notify = true);
  // 0 at minValue, 1 at maxValue.
  float normalizedValue() const;

  void OnPointerDown(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  bool followsDrag() const override { return true; }

 protected:
  // A value set before the range was known is brought into it without telling anyone.
  void Start() override {
    SetValue(value_, false);
    placeVisuals();
  }

 private:
  void setFromPointer(const PointerEvent& event);
  void placeVisuals();
  float value_ = 0.0f;
};

}  // namespace cw

#pragma once
// An on/off switch: a click flips isOn, shows or hides the check mark and tells the listeners.
#include <functional>
#include <vector>

#include "platform/ui/selectable.hpp"

namespace cw {

class GameObject;

class Toggle : public Selectable {
 public:
  // Shown while on.
  GameObject* checkmark = nullptr;
  std::vector<std::function<void(bool)>> onValueChanged;

  bool isOn() const { return isOn_; }
  // Listeners hear only real changes, and only when notify is set.
  void SetIsOn(bool on, bool notify = true);
  void OnPointerClick(const PointerEvent& event) override;

 protected:
  void Start() override { showCheckmark(); }

 private:
  void showCheckmark();
  bool isOn_ = false;
};

}  // namespace cw

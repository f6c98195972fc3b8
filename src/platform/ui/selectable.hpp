#pragma once
// The common part of buttons, toggles and sliders: whether the control can be used, and the
// tint its graphic on the same object takes while normal, pressed or disabled.
#include <functional>
#include <set>
#include <type_traits>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/ui/pointer_handler.hpp"

namespace cw {

class Selectable : public PointerHandler {
 public:
  bool interactable = true;
  glm::vec4 normalColor{1.0f};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Its own flag and every canvas group above allow it.
  bool IsInteractable() const;
  bool pressed() const { return !pressedBy_.empty(); }
  glm::vec4 tint() const;

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  bool acceptsPointer() const override { return isActiveAndEnabled() && IsInteractable(); }

 protected:
  void OnDisable() override { pressedBy_.clear(); }

  // A listener may add listeners or destroy the control: call a copy.
  template <typename... Args>
  static void callListeners(const std::vector<std::function<void(Args...)>>& listeners,
                            std::type_identity_t<Args>... args) {
    const auto copy = listeners;
    for (const auto& listener : copy) {
      if (listener) listener(args...);
    }
  }

 private:
  std::set<int> pressedBy_;
};

}  // namespace cw

#pragma once
// A push button: a press and a release over it is a click, which calls onClick in order.
#include <functional>
#include <vector>

#include "platform/ui/selectable.hpp"

namespace cw {

class Button : public Selectable {
 public:
  std::vector<std::function<void()>> onClick;

  // Calls the listeners as a click would, when the button can be used.
  void Click();
  void OnPointerClick(const PointerEvent& event) override;
};

}  // namespace cw

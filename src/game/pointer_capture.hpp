#pragma once
// Mouse look in a window: a click on the level (not on a button or window) captures the
// pointer, Escape frees it. Without a window there is no pointer to capture and nothing happens.
#include "platform/component.hpp"

namespace cw {

class PointerCapture : public Component {
 public:
  void Update() override;
};

}  // namespace cw

#pragma once
// Drag-to-turn: while the secondary mouse button is held, the mouse's sideways motion turns
// the object about its own vertical axis.
#include "platform/component.hpp"

namespace cw {

class Cam : public Component {
 protected:
  void Update() override;
};

}  // namespace cw

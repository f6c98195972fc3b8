#pragma once
// Holds the play character's look-at point straight above its parent at posY, whatever
// the animation or the camera code did to it.
#include "platform/component.hpp"

namespace cw {

class LookAtPointPos : public Component {
 public:
  float posY = 0.0f;

 protected:
  void Update() override;
};

}  // namespace cw

#pragma once
// The trampoline's bed gives under a bounce: squashed at once, then springing back past its
// height and settling, so a player sees the pad work.
#include "platform/component.hpp"

namespace cw {

class Transform;

class TrampolineSpring : public Component {
 public:
  Transform* bed = nullptr;  // scaled on its own y axis about its pivot
  float squash = 0.5f;       // share of the bed's height lost at the deepest
  float settleSeconds = 0.45f;

  // The character bounces on it; repeated calls while it is still deep in a squash are one bounce.
  void Bounce();
  // The bed's y scale now: 1 at rest.
  float heightScale() const;

 protected:
  void Update() override;

 private:
  void apply();

  float elapsed_ = 0.0f;
  bool moving_ = false;
};

}  // namespace cw

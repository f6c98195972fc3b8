#pragma once
// Hooks for animation events and interface events set up in a scene: run a list of actions
// when an animation ends, or snap the model back to its "Normal" state.
#include <functional>
#include <vector>

#include "platform/component.hpp"

namespace cw {

class AnimEnd : public Component {
 public:
  std::vector<std::function<void()>> endAnim;

  // Calls every action of endAnim, then plays "Normal".
  void OnAnimationEnded();
  // Cross-fades to "Normal" over no time and applies the pose at once.
  void FixAnimation();
};

}  // namespace cw

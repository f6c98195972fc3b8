#pragma once
// One flying arrow: it travels along its own -x axis, reports its direction of travel as a
// world axis for the push it gives, and removes itself 2 seconds after its first frame.
// Each new arrow re-arms the play character for one more hit.
#include <glm/vec3.hpp>

#include "platform/component.hpp"

namespace cw {

class ArrowTarget;

class FlyArrow : public Component {
 public:
  float speed = 10.0f;
  glm::vec3 startPos{0.0f};
  glm::vec3 direction{0.0f};
  ArrowTarget* player = nullptr;

  static constexpr float kLifetime = 2.0f;

 protected:
  void Start() override;
  void Update() override;

 private:
  bool removalScheduled_ = false;
};

}  // namespace cw

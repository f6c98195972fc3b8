#pragma once
// Hinges this object's Rigidbody to connectedBody, or to the world when that is nullptr.
// anchor and axis are in this object's local space. With useLimits the hinge angle stays in
// [minAngle, maxAngle] degrees. Changing the fields rebuilds the hinge at the next step.
#include <glm/vec3.hpp>

#include "platform/component.hpp"

namespace cw {

class Rigidbody;

class HingeJoint : public Component {
 public:
  ~HingeJoint() override;

  Rigidbody* connectedBody = nullptr;
  glm::vec3 anchor{0.0f};
  glm::vec3 axis{1.0f, 0.0f, 0.0f};
  bool useLimits = false;
  float minAngle = -90.0f;
  float maxAngle = 90.0f;

  // The current hinge angle in degrees; 0 before the hinge exists.
  float angle() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace cw

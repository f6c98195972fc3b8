#pragma once
// A simulated body made of the colliders on its object. Dynamic bodies write their pose to
// the Transform after each physics step; kinematic ones (isKinematic) follow the Transform
// and push dynamic bodies without being pushed. Moving a dynamic body's Transform teleports
// it. The fields are read at each step, so switching isKinematic, useGravity or
// freezeRotation takes effect at the next step.
//
//   body->AddForceAtPosition(glm::vec3(0, 0, 2), hitPoint, ForceMode::Impulse);
#include <glm/vec3.hpp>

#include "platform/component.hpp"
#include "platform/physics/physics_types.hpp"

namespace cw {

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  bool freezeRotation = false;

  glm::vec3 velocity() const;
  void SetVelocity(glm::vec3 velocity);
  glm::vec3 angularVelocity() const;
  void SetAngularVelocity(glm::vec3 radiansPerSecond);

  void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
  // Also turns the body when position is off its centre.
  void AddForceAtPosition(glm::vec3 force, glm::vec3 position, ForceMode mode = ForceMode::Force);
  // Asleep: at rest, skipped by the simulation until something touches it.
  bool IsSleeping() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace cw

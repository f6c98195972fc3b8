#pragma once
// The capsule character mover. Move(displacement) sweeps an upright capsule through every
// non-trigger collider and slides along what it meets:
//   - an up pass (the vertical part when it rises; Above when it meets a ceiling),
//   - a side pass (the horizontal part, raised by stepOffset on the ground so that ledges up
//     to stepOffset high are climbed; Sides when it meets a wall or a slope steeper than
//     slopeLimit),
//   - a down pass (the descent plus the step; Below when it lands).
// The capsule keeps skinWidth away from surfaces and is pushed out first when something
// overlaps it. A sweep never skips a surface, however long the displacement.
//
//   CollisionFlags flags = controller->Move(moveDir * time.fixedDeltaTime());
//   if (controller->isGrounded()) ...
//
// Each Move starts at the Transform's position (so setting the position teleports it, on or
// off) and writes the result back. velocity() is the last Move's actual displacement over
// Time::deltaTime(). Every collider touched during a Move is reported once, before Move
// returns, through OnControllerColliderHit on this object's components; trigger volumes the
// capsule enters give OnTriggerEnter (once per entry) after the next physics step. Disabled,
// it is out of the world (nothing collides with it) and Move does nothing.
// The capsule is height tall (caps included) around transform position + center; the
// object's rotation and scale do not turn or stretch it.
#include <glm/vec3.hpp>

#include "platform/physics/collider.hpp"
#include "platform/physics/physics_types.hpp"

namespace cw {

class CharacterController : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  glm::vec3 center{0.0f};
  float skinWidth = 0.08f;
  float slopeLimit = 45.0f;  // degrees
  float stepOffset = 0.3f;

  CollisionFlags Move(glm::vec3 displacement);

  // The two capsules overlap now (touching is not overlapping), whether or not either is
  // enabled: what Move would push out of before moving.
  bool Overlaps(const CharacterController& other) const;

  bool isGrounded() const { return HasFlag(collisionFlags_, CollisionFlags::Below); }
  CollisionFlags collisionFlags() const { return collisionFlags_; }
  glm::vec3 velocity() const { return velocity_; }

 private:
  CollisionFlags collisionFlags_ = CollisionFlags::None;
  glm::vec3 velocity_{0.0f};
};

}  // namespace cw

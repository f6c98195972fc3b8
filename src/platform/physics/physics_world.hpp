#pragma once
// The physics service: a Bullet world behind our own types. The game never sees Bullet.
//
//   PhysicsWorld& physics = PhysicsWorld::Of(engine);   // installed on first use
//   RaycastHit hit;
//   if (physics.Raycast(origin, glm::vec3(0, -1, 0), 0.2f, hit, QueryTriggers::Ignore)) ...
//
// Stepping: Of() hooks the engine's fixed step, so after each FixedUpdate pass the world
// advances by exactly Time::fixedDeltaTime(): colliders pick up their objects' transforms
// and shapes, kinematic bodies read their transforms, the simulation runs one step, dynamic
// bodies write their poses back, and OnTriggerEnter messages gathered since the last step
// are delivered (see component.hpp). Gravity is (0, -9.81, 0).
//
// Queries cover every collider (there are no layers). A query that starts inside a convex
// collider does not report that collider, so a cast from inside the character's own capsule
// sees past it. Queries see the transforms as of the last step or Move, plus any collider
// enabled since.
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/physics/physics_types.hpp"

namespace cw {

class Engine;

class PhysicsWorld {
 public:
  static PhysicsWorld& Of(Engine& engine);

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  glm::vec3 gravity() const;
  void SetGravity(glm::vec3 gravity);

  // One simulation step of dt seconds followed by the trigger messages; the engine calls it.
  void Step(float dt);

  // The nearest hit along the ray within maxDistance; direction need not be unit length.
  bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
               QueryTriggers triggers = QueryTriggers::Collide);
  // Every hit along the ray, nearest first, at most one per collider.
  std::vector<RaycastHit> RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                     QueryTriggers triggers = QueryTriggers::Collide);
  // Sweeps a sphere of the radius from origin; the hit point lies on the touched surface and
  // distance is how far the sphere's centre travelled.
  bool SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                  RaycastHit& hit, QueryTriggers triggers = QueryTriggers::Collide);

  // The backend's state, for the physics components' own .cpp files.
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace cw

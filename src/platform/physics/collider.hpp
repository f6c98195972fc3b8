#pragma once
// Collision shapes attached to scene objects. Each follows its object's world position,
// rotation and scale; a collider whose object moved, or whose fields changed, is brought up
// to date at the next physics step (or Move, or query). A disabled collider, or one on an
// inactive object, is out of the world.
//
//   BoxCollider      center, size          (local units, scaled by the object's scale)
//   SphereCollider   center, radius        (radius scaled by the largest scale axis)
//   CapsuleCollider  center, radius, height along the local y axis; height counts both caps
//   MeshCollider     sharedMesh: every sub-mesh's triangles; see mesh_collider.hpp
//
// isTrigger turns a collider into a trigger volume: nothing collides with it, and movers
// (character controllers and rigid bodies) that enter it get OnTriggerEnter.
// A collider on an object with a Rigidbody becomes part of that body.
#include <memory>

#include <glm/vec3.hpp>

#include "platform/component.hpp"

namespace cw {

class Rigidbody;
struct ColliderState;

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool isTrigger = false;

  // The enabled Rigidbody on this collider's object, or nullptr.
  Rigidbody* attachedRigidbody() const;

  // Backend state, for the physics .cpp files.
  ColliderState* physicsState() const { return state_.get(); }
  ColliderState& ensurePhysicsState();
  void dropPhysicsState();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::unique_ptr<ColliderState> state_;
};

class BoxCollider : public Collider {
 public:
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
};

class SphereCollider : public Collider {
 public:
  glm::vec3 center{0.0f};
  float radius = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  glm::vec3 center{0.0f};
  float radius = 0.5f;
  float height = 2.0f;
};

}  // namespace cw

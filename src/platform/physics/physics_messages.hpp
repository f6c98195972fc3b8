#pragma once
// Internal to src/platform/physics/*.cpp: delivers the physics hooks to an object's components.
#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/physics_types.hpp"

namespace cw {

class PhysicsMessages {
 public:
  // Only enabled components on an active object hear it; a handler may disable the rest.
  static void TriggerEnter(GameObject& target, Collider* other) {
    for (Component* c : target.GetComponents<Component>()) {
      if (c->isActiveAndEnabled()) c->OnTriggerEnter(other);
    }
  }
  static void ControllerHit(GameObject& target, const ControllerColliderHit& hit) {
    for (Component* c : target.GetComponents<Component>()) {
      if (c->isActiveAndEnabled()) c->OnControllerColliderHit(hit);
    }
  }
};

}  // namespace cw

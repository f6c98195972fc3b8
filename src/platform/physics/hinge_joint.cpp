/*
 * Builds, replaces and removes the Bullet constraint behind each HingeJoint. Enabling a joint only
 * registers it with a JointState and marks the world dirty; SyncJoint creates the constraint once
 * the bodies it needs exist, and rebuilds it when a body or a field has changed. joints and
 * jointStates run in parallel, so StateOf finds a state by the joint's index.
 */
#include "platform/physics/hinge_joint.hpp"

#include <algorithm>

#include <glm/trigonometric.hpp>

#include "platform/engine.hpp"
#include "platform/physics/bullet_backend.hpp"
#include "platform/physics/rigidbody.hpp"

namespace cw {

JointState* PhysicsWorld::Impl::StateOf(const HingeJoint* joint) const {
  for (size_t i = 0; i < joints.size(); ++i) {
    if (joints[i] == joint) return jointStates[i].get();
  }
  return nullptr;
}

void PhysicsWorld::Impl::RemoveJoint(HingeJoint& joint) {
  JointState* state = StateOf(&joint);
  if (!state || !state->hinge) return;
  // The world holds a plain pointer to the constraint, so it is taken out before being freed.
  world.removeConstraint(state->hinge.get());
  state->hinge.reset();
  state->builtA = state->builtB = nullptr;
}

void PhysicsWorld::Impl::SyncJoint(HingeJoint& joint) {
  JointState* state = StateOf(&joint);
  if (!state) return;
  Rigidbody* own = joint.gameObject()->GetComponent<Rigidbody>();
  const BodyState* a = own && own->isActiveAndEnabled() ? StateOf(own) : nullptr;
  const BodyState* b = joint.connectedBody && joint.connectedBody->isActiveAndEnabled()
                           ? StateOf(joint.connectedBody) : nullptr;
  // A connected body that is set but not ready takes the hinge down, rather than letting it be
  // built against the world as a null connectedBody would be.
  if (!a || !a->body || (joint.connectedBody && (!b || !b->body))) {
    RemoveJoint(joint);
    return;
  }
  const float params[9] = {joint.anchor.x, joint.anchor.y, joint.anchor.z, joint.axis.x, joint.axis.y,
                           joint.axis.z, joint.useLimits ? 1.0f : 0.0f, joint.minAngle, joint.maxAngle};
  const btRigidBody* bodyB = b ? b->body.get() : nullptr;
  // The bodies are compared as well as the fields, because a constraint stays tied to the
  // btRigidBody objects it was built with.
  if (state->hinge && state->builtA == a->body.get() && state->builtB == bodyB &&
      std::equal(params, params + 9, state->params)) {
    return;
  }
  RemoveJoint(joint);
  std::copy(params, params + 9, state->params);
  btRigidBody& bodyA = *a->body;
  // Body poses carry no scale, so the anchor is scaled here: (0.5, 0, 0) on an object scaled by 2
  // pivots at (1, 0, 0).
  const btVector3 pivotA = ToBt(joint.anchor * joint.transform().lossyScale());
  const glm::vec3 axis = glm::length(joint.axis) > 1e-6f ? glm::normalize(joint.axis) : glm::vec3(1, 0, 0);
  const btVector3 axisA = ToBt(axis);
  if (b) {
    btRigidBody& other = *b->body;
    const btTransform& ta = bodyA.getWorldTransform();
    const btTransform& tb = other.getWorldTransform();
    // Expresses the same world pivot and axis in the other body's frame, so the two halves of the
    // hinge coincide when it is built. For a rotation, the transpose is the inverse.
    const btVector3 pivotB = tb.inverse() * (ta * pivotA);
    const btVector3 axisB = tb.getBasis().transpose() * (ta.getBasis() * axisA);
    state->hinge = std::make_unique<btHingeConstraint>(bodyA, other, pivotA, pivotB, axisA, axisB);
  } else {
    state->hinge = std::make_unique<btHingeConstraint>(bodyA, pivotA, axisA);
  }
  if (joint.useLimits) state->hinge->setLimit(glm::radians(joint.minAngle), glm::radians(joint.maxAngle));
  // The true argument turns off collisions between the two linked bodies.
  world.addConstraint(state->hinge.get(), true);
  // A sleeping body would not react to the new constraint until something woke it.
  bodyA.activate(true);
  state->builtA = &bodyA;
  state->builtB = bodyB;
}

HingeJoint::~HingeJoint() = default;

void HingeJoint::OnEnable() {
  auto& impl = PhysicsWorld::Of(engine()).impl();
  AddWithState(impl.joints, impl.jointStates, this);
  impl.dirty = true;
}

void HingeJoint::OnDisable() {
  PhysicsWorld* world = engine().service<PhysicsWorld>();
  if (!world) return;
  auto& impl = world->impl();
  // RemoveJoint reaches the constraint through the joint's state, so the state is erased only
  // afterwards.
  impl.RemoveJoint(*this);
  EraseWithState(impl.joints, impl.jointStates, this);
}

float HingeJoint::angle() const {
  PhysicsWorld* world = gameObject() ? engine().service<PhysicsWorld>() : nullptr;
  const JointState* state = world ? world->impl().StateOf(this) : nullptr;
  if (!state || !state->hinge) return 0.0f;
  return glm::degrees(static_cast<float>(state->hinge->getHingeAngle()));
}

}  // namespace cw

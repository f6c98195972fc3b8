/*
 * Builds one Bullet body per Rigidbody from the shapes of its colliders and keeps it matched to
 * the component's fields and Transform. Enabling only registers the component; the body itself
 * appears at a sync, or earlier when a setter or force needs it. Changes to shapes or ownership
 * discard the body and rebuild it with its velocities carried over, while changes to mass or
 * kinematic state are applied to the existing one. Reads go straight to the current state without
 * syncing.
 */
#include "platform/physics/rigidbody.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/physics/bullet_backend.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/hinge_joint.hpp"

namespace cw {

namespace {

// Looks the service up rather than installing it, so reading a velocity has no side effects and
// gives zero while there is no body.
BodyState* StateOf(const Rigidbody& body) {
  PhysicsWorld* world = body.gameObject() ? body.engine().service<PhysicsWorld>() : nullptr;
  return world ? world->impl().StateOf(&body) : nullptr;
}

void ApplyKinematic(btRigidBody& b, bool kinematic, float mass, const btCompoundShape& shape) {
  if (kinematic) {
    b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Zero mass means infinite mass to Bullet: contacts and forces cannot move the body.
    b.setMassProps(0.0f, btVector3(0, 0, 0));
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.setActivationState(DISABLE_DEACTIVATION);
  } else {
    btVector3 inertia(0, 0, 0);
    shape.calculateLocalInertia(mass, inertia);
    b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    b.setMassProps(mass, inertia);
    // The plain setter refuses to leave DISABLE_DEACTIVATION, which the kinematic branch sets, so
    // the state has to be forced.
    b.forceActivationState(ACTIVE_TAG);
    b.activate(true);
  }
  // setMassProps changes only the local inertia; the world-space tensor has to be recomputed from
  // it and the rotation.
  b.updateInertiaTensor();
}

}  // namespace

// The two lists run in parallel, bodyStates[i] belonging to bodies[i]; an unregistered body gives
// null.
BodyState* PhysicsWorld::Impl::StateOf(const Rigidbody* body) const {
  for (size_t i = 0; i < bodies.size(); ++i) {
    if (bodies[i] == body) return bodyStates[i].get();
  }
  return nullptr;
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& rb) {
  for (size_t i = 0; i < bodies.size(); ++i) {
    if (bodies[i] != &rb) continue;
    BodyState& state = *bodyStates[i];
    if (!state.body) return;
    // Joints hold the body; they rebuild against the new one.
    for (HingeJoint* j : std::vector<HingeJoint*>(joints)) RemoveJoint(*j);
    // Saved so that a rebuilt body carries on moving as before.
    state.linearVelocity = state.body->getLinearVelocity();
    state.angularVelocity = state.body->getAngularVelocity();
    world.removeRigidBody(state.body.get());
    state.body.reset();
    state.compound.reset();
  }
}

void PhysicsWorld::Impl::ReleaseBody(Rigidbody& rb) {
  BodyState* state = StateOf(&rb);
  if (!state) return;
  RemoveBody(rb);
  // A collider whose shape was rebuilt is still the same pointer in the parts list, so SyncBody
  // could not notice the change without this flag.
  state->needsRebuild = true;
}

BodyState* PhysicsWorld::Impl::EnsureBody(Rigidbody& rb) {
  // When components have changed, collider ownership may be stale, so everything is synced;
  // otherwise this body alone is enough.
  if (dirty) Sync();
  else SyncBody(rb);
  return StateOf(&rb);
}

void PhysicsWorld::Impl::SyncBody(Rigidbody& rb) {
  BodyState* found = StateOf(&rb);
  if (!found) return;
  BodyState& state = *found;
  std::vector<Collider*> parts;
  for (Collider* c : colliders) {
    const ColliderState* cs = c->physicsState();
    if (cs && cs->body == &rb && cs->shape) parts.push_back(c);
  }
  // Bullet would treat a mass of 0 as immovable, so 0 or a negative mass becomes 0.0001.
  const float mass = std::max(rb.mass, 1e-4f);
  const Transform& t = rb.gameObject()->transform();
  if (state.needsRebuild || parts != state.parts) {
    RemoveBody(rb);
    state.parts = parts;
    state.needsRebuild = false;
    if (parts.empty()) return;
    state.compound = std::make_unique<btCompoundShape>();
    for (Collider* c : parts) {
      const ColliderState& cs = *c->physicsState();
      state.compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(cs.shapeOffset)), cs.shape.get());
    }
    btVector3 inertia(0, 0, 0);
    state.compound->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, state.compound.get(), inertia);
    state.body = std::make_unique<btRigidBody>(info);
    // The pointer holds a BodyState with index 1, whereas a collider's own object holds a Collider
    // with index 0, which tells the two apart.
    state.body->setUserPointer(&state);
    state.body->setUserIndex(1);
    // Without this flag, adding the body to the world would overwrite the gravity chosen per body
    // below.
    state.body->setFlags(state.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    state.body->setWorldTransform(PoseOf(t.localToWorldMatrix()));
    state.body->setLinearVelocity(state.linearVelocity);
    state.body->setAngularVelocity(state.angularVelocity);
    state.writtenMatrix = t.localToWorldMatrix();
    state.kinematic = rb.isKinematic;
    state.mass = mass;
    ApplyKinematic(*state.body, state.kinematic, mass, *state.compound);
    world.addRigidBody(state.body.get());
  }
  btRigidBody& b = *state.body;
  if (rb.isKinematic != state.kinematic || mass != state.mass) {
    // Re-adding files the body under the broadphase group its new kind belongs to.
    world.removeRigidBody(&b);
    state.kinematic = rb.isKinematic;
    state.mass = mass;
    ApplyKinematic(b, state.kinematic, mass, *state.compound);
    world.addRigidBody(&b);
  }
  // Bullet turns this acceleration into a force using the current mass, so it has to follow any
  // mass change above.
  b.setGravity(rb.useGravity ? gravity : btVector3(0, 0, 0));
  b.setAngularFactor(rb.freezeRotation ? 0.0f : 1.0f);
  b.setDamping(std::clamp(rb.drag, 0.0f, 1.0f), std::clamp(rb.angularDrag, 0.0f, 1.0f));
  const glm::mat4 m = t.localToWorldMatrix();
  // A dynamic body is moved only if its Transform differs from the last matrix exchanged, which
  // makes it a teleport; it is then woken, since it may have been asleep.
  if (state.kinematic || m != state.writtenMatrix) {
    const btTransform pose = PoseOf(m);
    b.setWorldTransform(pose);
    b.setInterpolationWorldTransform(pose);
    if (!state.kinematic) b.activate(true);
    state.writtenMatrix = m;
  }
}

Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() {
  auto& impl = PhysicsWorld::Of(engine()).impl();
  AddWithState(impl.bodies, impl.bodyStates, this);
  impl.dirty = true;
}

void Rigidbody::OnDisable() {
  // Looked up without Of(), so disabling during shutdown does not create a new world.
  PhysicsWorld* world = engine().service<PhysicsWorld>();
  if (!world) return;
  auto& impl = world->impl();
  // Must precede the erase, because RemoveBody finds the state through the lists.
  impl.RemoveBody(*this);
  EraseWithState(impl.bodies, impl.bodyStates, this);
  // The colliders fall back to static shapes of their own at the next sync.
  impl.dirty = true;
}

namespace {

btRigidBody* LiveBody(Rigidbody& rb) {
  if (!rb.isActiveAndEnabled()) return nullptr;
  BodyState* state = PhysicsWorld::Of(rb.engine()).impl().EnsureBody(rb);
  return state ? state->body.get() : nullptr;
}

// Converts to an impulse. For a force of 10, mass 2 and dt 0.02, Force gives 0.2, Impulse 10,
// Acceleration 0.4 and VelocityChange 20, so the speed changes by 0.1, 5, 0.2 and 10.
btVector3 Scaled(const btRigidBody& b, glm::vec3 force, ForceMode mode, float dt) {
  const float mass = b.getInvMass() > 0.0f ? 1.0f / b.getInvMass() : 0.0f;
  switch (mode) {
    case ForceMode::Force: return ToBt(force * dt);
    case ForceMode::Impulse: return ToBt(force);
    case ForceMode::Acceleration: return ToBt(force * dt * mass);
    case ForceMode::VelocityChange: return ToBt(force * mass);
  }
  return btVector3(0, 0, 0);
}

}  // namespace

glm::vec3 Rigidbody::velocity() const {
  const BodyState* state = StateOf(*this);
  return state && state->body ? ToGlm(state->body->getLinearVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(glm::vec3 v) {
  if (btRigidBody* b = LiveBody(*this)) {
    b->setLinearVelocity(ToBt(v));
    // Setting a velocity does not wake a sleeping body by itself.
    b->activate(true);
  }
}

glm::vec3 Rigidbody::angularVelocity() const {
  const BodyState* state = StateOf(*this);
  return state && state->body ? ToGlm(state->body->getAngularVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(glm::vec3 w) {
  if (btRigidBody* b = LiveBody(*this)) {
    b->setAngularVelocity(ToBt(w));
    b->activate(true);
  }
}

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
  // The body's centre of mass sits at the Transform's position, so the lever arm is zero and no
  // spin results.
  AddForceAtPosition(force, transform().position(), mode);
}

void Rigidbody::AddForceAtPosition(glm::vec3 force, glm::vec3 position, ForceMode mode) {
  btRigidBody* b = LiveBody(*this);
  if (!b || isKinematic || b->getInvMass() <= 0.0f) return;
  // Every mode becomes an impulse: a force acts for exactly one fixed step.
  const btVector3 impulse = Scaled(*b, force, mode, engine().time().fixedDeltaTime());
  // Bullet expects the point relative to the centre of mass, not in world coordinates.
  b->applyImpulse(impulse, ToBt(position) - b->getCenterOfMassPosition());
  b->activate(true);
}

bool Rigidbody::IsSleeping() const {
  const BodyState* state = StateOf(*this);
  return state && state->body && !state->body->isActive();
}

}  // namespace cw

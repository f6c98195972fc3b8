/*
 * Mirrors the game's colliders, bodies and joints into a Bullet world, steps it, and turns new
 * trigger overlaps into messages. A step syncs, simulates, copies dynamic poses back to the
 * Transforms, compares trigger contacts with the stored ones and delivers messages last. Within a
 * sync, colliders go before bodies, because a body is assembled from the shapes and owners that
 * the collider pass records, and joints come after both. A collider with an owning body has no
 * collision object of its own; one without is placed in the world directly.
 */
#include "platform/physics/physics_world.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/physics/bullet_backend.hpp"
#include "platform/physics/character_controller.hpp"
#include "platform/physics/hinge_joint.hpp"
#include "platform/physics/physics_messages.hpp"
#include "platform/physics/physics_sweep.hpp"
#include "platform/physics/rigidbody.hpp"

namespace cw {

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
  if (PhysicsWorld* existing = engine.service<PhysicsWorld>()) return *existing;
  PhysicsWorld* world = engine.SetService<PhysicsWorld>(std::make_unique<PhysicsWorld>());
  // Looked up at each step rather than captured, so the listener never outlives the service.
  engine.AddFixedStepListener([](Engine& e) {
    if (PhysicsWorld* physics = e.service<PhysicsWorld>()) physics->Step(e.time().fixedDeltaTime());
  });
  return *world;
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

glm::vec3 PhysicsWorld::gravity() const { return ToGlm(impl_->gravity); }

// The stored copy is what SyncBody gives each body, since bodies opt out of the world's gravity; a
// change therefore reaches them at their next sync.
void PhysicsWorld::SetGravity(glm::vec3 gravity) {
  impl_->gravity = ToBt(gravity);
  impl_->world.setGravity(impl_->gravity);
}

void PhysicsWorld::Step(float dt) {
  Impl& s = *impl_;
  s.Sync();
  // Zero substeps makes Bullet take dt as one whole step instead of saving up time for steps of
  // its own fixed length.
  if (dt > 0.0f) s.world.stepSimulation(dt, 0);
  for (size_t i = 0; i < s.bodies.size(); ++i) {
    BodyState& state = *s.bodyStates[i];
    if (!state.body) continue;
    Transform& t = s.bodies[i]->gameObject()->transform();
    if (!state.kinematic) {
      const btTransform& pose = state.body->getWorldTransform();
      t.SetPosition(ToGlm(pose.getOrigin()));
      t.SetRotation(ToGlm(pose.getRotation()));
      // Remembering the matrix just written lets the next SyncBody tell the simulation's own move
      // from a Transform changed by the game.
      state.writtenMatrix = t.localToWorldMatrix();
    }
    if (!state.parts.empty()) s.UpdateTriggerContacts(*state.parts.front(), *state.body, {});
  }
  for (Collider* c : std::vector<Collider*>(s.colliders)) {
    ColliderState* cs = c->physicsState();
    if (dynamic_cast<CharacterController*>(c) && cs && cs->object) {
      s.UpdateTriggerContacts(*c, *cs->object, {});
    }
  }
  // Handlers run after the loops above are done, so a handler that enables or disables components
  // cannot disturb them.
  s.DeliverTriggerEvents();
}

PhysicsWorld::Impl::Impl() { world.setGravity(gravity); }

PhysicsWorld::Impl::~Impl() {
  // Constraints leave first because they refer to the bodies removed next.
  for (auto& j : jointStates) {
    if (j->hinge) world.removeConstraint(j->hinge.get());
  }
  for (auto& b : bodyStates) {
    if (b->body) world.removeRigidBody(b->body.get());
  }
  for (Collider* c : colliders) {
    RemoveColliderObject(*c);
    c->dropPhysicsState();
  }
}

// Compares addresses without dereferencing c, so it can be asked about a collider that may be
// gone.
bool PhysicsWorld::Impl::IsRegistered(const Collider* c) const {
  return std::find(colliders.begin(), colliders.end(), c) != colliders.end();
}

void PhysicsWorld::Impl::Sync() {
  for (Collider* c : std::vector<Collider*>(colliders)) SyncCollider(*c);
  for (Rigidbody* b : std::vector<Rigidbody*>(bodies)) SyncBody(*b);
  for (HingeJoint* j : std::vector<HingeJoint*>(joints)) SyncJoint(*j);
  dirty = false;
}

void PhysicsWorld::Impl::RemoveColliderObject(Collider& c) {
  ColliderState* state = c.physicsState();
  if (!state || !state->object) return;
  world.removeCollisionObject(state->object.get());
  state->object.reset();
}

void PhysicsWorld::Impl::SyncCollider(Collider& c) {
  ColliderState& state = c.ensurePhysicsState();
  const bool isMover = dynamic_cast<CharacterController*>(&c) != nullptr;
  const glm::vec3 scale = isMover ? glm::vec3(1.0f) : c.transform().lossyScale();
  Rigidbody* owner = isMover ? nullptr : c.attachedRigidbody();

  if (ColliderShapeChanged(c, state, scale)) {
    // The body's compound points at the old shape, so the body must go before that shape is
    // replaced. The owner is released afterwards so that it rebuilds with the new one.
    if (state.body) ReleaseBody(*state.body);
    RemoveColliderObject(c);
    BuildColliderShape(c, state, scale);
    if (owner) ReleaseBody(*owner);
  }
  if (state.body != owner) {
    if (state.body) ReleaseBody(*state.body);
    if (owner) ReleaseBody(*owner);
    state.body = owner;
  }
  if (owner) {
    RemoveColliderObject(c);
    return;
  }
  if (!state.shape) return;
  if (!state.object) {
    state.object = std::make_unique<btCollisionObject>();
    state.object->setCollisionShape(state.shape.get());
    state.object->setUserPointer(&c);
    state.object->setUserIndex(0);
    int flags = isMover ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    state.object->setCollisionFlags(flags);
    state.object->setActivationState(DISABLE_DEACTIVATION);
    const int group = isMover ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::StaticFilter;
    // The mask keeps pairs with static objects out of the simulation. Trigger tests still find
    // them, because OverlapCallback's own filter ignores groups.
    world.addCollisionObject(state.object.get(), group,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    // No real world matrix is all zeros, so the comparison below is sure to place a new object.
    state.placedMatrix = glm::mat4(0.0f);
  }
  const int wantedFlags = c.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  const int flags = state.object->getCollisionFlags();
  if ((flags & btCollisionObject::CF_NO_CONTACT_RESPONSE) != wantedFlags) {
    state.object->setCollisionFlags((flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE) | wantedFlags);
  }
  const glm::mat4 m = WorldMatrixOf(c);
  if (m != state.placedMatrix) {
    state.object->setWorldTransform(PoseOf(m) * btTransform(btQuaternion::getIdentity(), ToBt(state.shapeOffset)));
    world.updateSingleAabb(state.object.get());
    state.placedMatrix = m;
  }
}

// Queues an event for each trigger newly touched by the mover. With A stored, A and B overlapping
// now, and B and C swept through, it queues B and C but stores A and B. C was only passed, so
// passing it again later queues another event.
void PhysicsWorld::Impl::UpdateTriggerContacts(Collider& mover, const btCollisionObject& object,
                                               const std::vector<Collider*>& sweptThrough) {
  if (mover.isTrigger) return;
  OverlapCallback overlap(&object);
  world.contactTest(const_cast<btCollisionObject*>(&object), overlap);
  std::vector<Collider*> now;
  for (const auto& contact : overlap.contacts) {
    // Bullet may report several points for one pair, and points still slightly apart; only
    // touching or penetrating ones count, once per trigger.
    if (contact.collider->isTrigger && contact.distance <= 0.0f &&
        std::find(now.begin(), now.end(), contact.collider) == now.end()) {
      now.push_back(contact.collider);
    }
  }
  auto entry = std::find_if(overlaps.begin(), overlaps.end(), [&](const auto& o) { return o.mover == &mover; });
  if (entry == overlaps.end()) {
    overlaps.push_back({&mover, {}});
    entry = overlaps.end() - 1;
  }
  std::vector<Collider*> touched = now;
  for (Collider* t : sweptThrough) {
    if (std::find(touched.begin(), touched.end(), t) == touched.end()) touched.push_back(t);
  }
  for (Collider* t : touched) {
    if (std::find(entry->triggers.begin(), entry->triggers.end(), t) == entry->triggers.end()) {
      pendingTriggers.push_back({&mover, t});
    }
  }
  entry->triggers = std::move(now);
}

void PhysicsWorld::Impl::DeliverTriggerEvents() {
  std::vector<TriggerEvent> events;
  // Swapping first leaves events queued by a handler for the next delivery and keeps this loop's
  // list unchanged.
  events.swap(pendingTriggers);
  for (const TriggerEvent& e : events) {
    if (!IsRegistered(e.mover) || !IsRegistered(e.trigger)) continue;
    PhysicsMessages::TriggerEnter(*e.mover->gameObject(), e.trigger);
    // The first handler may have removed either collider, so both are looked up again before the
    // second message.
    if (!IsRegistered(e.mover) || !IsRegistered(e.trigger)) continue;
    PhysicsMessages::TriggerEnter(*e.trigger->gameObject(), e.mover);
  }
}

}  // namespace cw

/*
 * Moves an upright capsule through the collision world by sweeping it and sliding it along what it
 * meets. Move brings the physics state up to date, pushes the capsule out of overlaps, sends it
 * through the up, side and down passes in Run, then stores the result in the Transform, the
 * collision object, the velocity and the flags. A MoveContext carries the inputs of one Move
 * through the helpers and gathers the hits and triggers they find. Hit messages go out last, so
 * handlers see the finished move.
 */
#include "platform/physics/character_controller.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

#include "platform/engine.hpp"
#include "platform/physics/bullet_backend.hpp"
#include "platform/physics/physics_messages.hpp"
#include "platform/physics/physics_sweep.hpp"
#include "platform/physics/rigidbody.hpp"

namespace cw {

namespace {

// Caps both the slides within a pass and the push-outs in Depenetrate; a corner that keeps
// returning contacts ends with the position reached so far.
constexpr int kSlideIterations = 4;
constexpr float kTiny = 1e-6f;

enum class Pass { Up, Side, Down };

btTransform At(glm::vec3 p) { return btTransform(btQuaternion::getIdentity(), ToBt(p)); }

struct MoveContext {
  PhysicsWorld::Impl& world;
  CharacterController& controller;
  btCollisionObject* self;
  const btConvexShape* shape;
  float skin;
  // Compared with the y of a unit normal: a 45 degree limit gives about 0.707, so a normal with y
  // 0.8 is walkable and one with y 0.6 is steep.
  float cosSlope;
  float stepTop;  // the highest rim the capsule may stand on: its foot at the start plus a step
  glm::vec3 moveDirection;
  float moveLength;
  std::vector<ControllerColliderHit> hits;
  // Sweeps append without a duplicate check, so one volume can appear more than once.
  std::vector<Collider*> triggers;
};

struct PassResult {
  glm::vec3 position;
  bool touched = false;
  bool steep = false;  // the last surface met is too steep to stand on
};

// Keeps the first contact per collider, so a wall met in several iterations or passes gives one
// message, with the point and normal of the first touch.
void Remember(MoveContext& m, Collider* collider, glm::vec3 point, glm::vec3 normal) {
  for (const auto& h : m.hits) {
    if (h.collider == collider) return;
  }
  ControllerColliderHit hit;
  hit.controller = &m.controller;
  hit.collider = collider;
  hit.rigidbody = collider->attachedRigidbody();
  hit.gameObject = collider->gameObject();
  hit.point = point;
  hit.normal = normal;
  hit.moveDirection = m.moveDirection;
  hit.moveLength = m.moveLength;
  m.hits.push_back(hit);
}

// The nearest non-trigger surface a ray meets, other than the capsule itself.
struct GroundProbe : btCollisionWorld::ClosestRayResultCallback {
  GroundProbe(const btCollisionObject* self, const btVector3& from, const btVector3& to)
      : ClosestRayResultCallback(from, to), self(self) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const Collider* c = ColliderOf(object);
    return object != self && c && !c->isTrigger;
  }
  const btCollisionObject* self;
};

// A steep contact under the capsule may be the rim of a ledge rather than a slope: just past
// the contact point, a ledge offers walkable ground, a slope only more of itself.
bool RimIsWalkable(const MoveContext& m, glm::vec3 point, glm::vec3 normal) {
  if (point.y > m.stepTop) return false;
  // The normal faces the capsule, so its reversed horizontal part leads over the ledge. A nearly
  // vertical normal gives no direction to probe.
  glm::vec3 inward(-normal.x, 0.0f, -normal.z);
  if (glm::length(inward) < kTiny) return false;
  inward = glm::normalize(inward) * 0.05f;
  // The ray spans 0.1 above to 0.1 below the contact, 0.05 past the rim. A flat ledge top answers
  // with normal y 1 and passes; a 60 degree slope answers with its own normal, y 0.5, and fails a
  // 45 degree limit.
  const btVector3 from = ToBt(point + inward + glm::vec3(0.0f, 0.1f, 0.0f));
  const btVector3 to = ToBt(point + inward - glm::vec3(0.0f, 0.1f, 0.0f));
  GroundProbe probe(m.self, from, to);
  m.world.world.rayTest(from, to, probe);
  return probe.hasHit() && probe.m_hitNormalWorld.normalized().y() >= m.cosSlope;
}

// Sweeps the capsule along delta and slides along what it meets, as the pass allows.
PassResult Slide(MoveContext& m, glm::vec3 pos, glm::vec3 delta, Pass pass) {
  PassResult result{pos};
  const glm::vec3 wanted = delta;
  for (int i = 0; i < kSlideIterations; ++i) {
    const float length = glm::length(delta);
    if (length < kTiny) break;
    const glm::vec3 dir = delta / length;
    // Sweeping a skin further finds surfaces just ahead, so the capsule keeps its distance.
    const float reach = length + m.skin;
    SweepCallback sweep(m.self, QueryTriggers::Ignore);
    m.world.world.convexSweepTest(m.shape, At(pos), At(pos + dir * reach), sweep);
    for (Collider* t : sweep.TriggersBeforeHit()) m.triggers.push_back(t);
    if (!sweep.hit) {
      pos += delta;
      break;
    }
    const float hitDistance = static_cast<float>(sweep.m_closestHitFraction) * reach;
    // The hit distance includes the extra skin, which is taken off again: with length 1.0, skin
    // 0.08 and a hit at 0.5, the capsule travels 0.42. A surface closer than the skin gives 0, not
    // a step backward.
    const float travel = std::clamp(hitDistance - m.skin, 0.0f, length);
    pos += dir * travel;
    // The projections below need a unit normal that faces against the motion; a degenerate one is
    // replaced by the reversed direction.
    glm::vec3 n = glm::length(sweep.normal) > kTiny ? glm::normalize(sweep.normal) : -dir;
    if (glm::dot(n, dir) > 0.0f) n = -n;
    result.touched = true;
    result.steep = n.y < m.cosSlope;
    Remember(m, sweep.hit, sweep.point, n);

    glm::vec3 rest = dir * (length - travel);
    if (pass == Pass::Up) break;
    if (pass == Pass::Down) {
      if (n.y >= m.cosSlope || RimIsWalkable(m, sweep.point, n)) {
        result.steep = false;
        break;  // landed on walkable ground
      }
      // Projects the leftover descent onto the steep surface so the capsule slides down it; the
      // clamp keeps the projection from lifting it.
      rest -= n * glm::dot(rest, n);
      rest.y = std::min(rest.y, 0.0f);
    } else {
      // Slopes too steep to walk, and overhangs, act as upright walls in the side pass.
      if (n.y < m.cosSlope) {
        // Flattening the normal keeps the slide horizontal, so pushing against a steep slope does
        // not climb it. A vertical normal, as under a flat overhang, leaves no wall direction and
        // ends the pass.
        n.y = 0.0f;
        if (glm::length(n) < kTiny) break;
        n = glm::normalize(n);
        rest -= n * glm::dot(rest, n);
        rest.y = 0.0f;
      } else {
        rest -= n * glm::dot(rest, n);
      }
    }
    // Ends the pass once the remaining motion has no part along the original direction, which
    // stops a corner from turning the capsule back.
    if (glm::dot(rest, wanted) <= 0.0f) break;
    delta = rest;
  }
  result.position = pos;
  return result;
}

// Pushes the capsule out of anything it overlaps, deepest contact first.
glm::vec3 Depenetrate(MoveContext& m, glm::vec3 pos) {
  for (int i = 0; i < kSlideIterations; ++i) {
    // contactTest works from the object's own transform, so the object must be moved to each trial
    // position first.
    m.self->setWorldTransform(At(pos));
    OverlapCallback overlap(m.self);
    m.world.world.contactTest(m.self, overlap);
    const OverlapCallback::Contact* deepest = nullptr;
    for (const auto& c : overlap.contacts) {
      if (c.collider->isTrigger || c.distance >= -1e-4f) continue;
      if (!deepest || c.distance < deepest->distance) deepest = &c;
    }
    if (!deepest) break;
    // One push can clear or create other overlaps, so contacts are gathered afresh after each. The
    // extra 0.001 leaves a small gap: a distance of -0.05 scales outward by 0.051.
    pos += deepest->outward * (-deepest->distance + 1e-3f);
  }
  return pos;
}

// Kept apart from the MoveContext so that Move can discard one attempt and run another from the
// same position.
struct Attempt {
  glm::vec3 position;
  CollisionFlags flags = CollisionFlags::None;
  bool landedSteep = false;
};

// The height gained by the step is given back in the down pass. With displacement y -0.1 and step
// 0.3, the capsule climbs 0.3 and then falls 0.3 + 0.1 = 0.4; if a ceiling stops the climb at 0.2,
// the fall is 0.3.
Attempt Run(MoveContext& m, glm::vec3 pos, glm::vec3 displacement, float step) {
  Attempt a{pos};
  const glm::vec3 horizontal(displacement.x, 0.0f, displacement.z);
  const float rise = std::max(displacement.y, 0.0f);
  float climbed = 0.0f;
  if (rise + step > 0.0f) {
    const PassResult up = Slide(m, a.position, glm::vec3(0.0f, rise + step, 0.0f), Pass::Up);
    if (up.touched && rise > 0.0f) a.flags |= CollisionFlags::Above;
    climbed = up.position.y - a.position.y;
    a.position = up.position;
  }
  const PassResult side = Slide(m, a.position, horizontal, Pass::Side);
  if (side.touched) a.flags |= CollisionFlags::Sides;
  a.position = side.position;
  const float fall = std::max(0.0f, climbed - rise) + std::max(-displacement.y, 0.0f);
  // A level move without a step has no fall, so the down pass is skipped and Below stays unset.
  if (fall > 0.0f) {
    const PassResult down = Slide(m, a.position, glm::vec3(0.0f, -fall, 0.0f), Pass::Down);
    if (down.touched) {
      a.flags |= CollisionFlags::Below;
      a.landedSteep = down.steep;
    }
    a.position = down.position;
  }
  return a;
}

}  // namespace

bool CharacterController::Overlaps(const CharacterController& other) const {
  // Both capsules stand upright: the distance between their axes decides, as for Depenetrate.
  const glm::vec3 a = transform().position() + center;
  const glm::vec3 b = other.transform().position() + other.center;
  const float halfA = std::max(0.0f, height * 0.5f - radius);
  const float halfB = std::max(0.0f, other.height * 0.5f - other.radius);
  // The vertical distance between the two axis segments, 0 where they share a height. Two capsules
  // of height 2 and radius 0.5 with centres 1.5 apart in y have a gap of 0.5, so they overlap only
  // when across is under about 0.866.
  const float gap = std::max(0.0f, std::fabs(a.y - b.y) - halfA - halfB);
  const float across = glm::length(glm::vec2(a.x - b.x, a.z - b.z));
  const float reach = radius + other.radius - 1e-4f;
  return across * across + gap * gap < reach * reach;
}

CollisionFlags CharacterController::Move(glm::vec3 displacement) {
  if (!isActiveAndEnabled()) return CollisionFlags::None;
  // One NaN or infinite component zeroes the whole displacement before it can reach the sweeps;
  // the move then still pushes out of overlaps.
  if (!std::isfinite(displacement.x) || !std::isfinite(displacement.y) || !std::isfinite(displacement.z)) {
    displacement = glm::vec3(0.0f);
  }
  PhysicsWorld::Impl& s = PhysicsWorld::Of(engine()).impl();
  if (s.dirty) s.Sync();
  else s.SyncCollider(*this);
  ColliderState* state = physicsState();
  if (!state || !state->object) return CollisionFlags::None;

  const glm::vec3 start = transform().position() + center;
  const float moveLength = glm::length(displacement);
  MoveContext m{s,
                *this,
                state->object.get(),
                static_cast<const btConvexShape*>(state->shape.get()),
                std::max(skinWidth, 0.0f),
                std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f))),
                0.0f,
                moveLength > kTiny ? displacement / moveLength : glm::vec3(0.0f),
                moveLength,
                {},
                {}};
  const glm::vec3 pos = Depenetrate(m, start);
  // Filled in only now because the foot is measured from the pushed-out position. Height 2, radius
  // 0.5 and step 0.3 at y 1.0 put the foot at 0 and stepTop at 0.3.
  m.stepTop = pos.y - std::max(height * 0.5f, radius) + std::max(stepOffset, 0.0f);

  const bool horizontal = displacement.x * displacement.x + displacement.z * displacement.z > kTiny * kTiny;
  // isGrounded still answers for the previous Move here, since collisionFlags_ is not overwritten
  // until later.
  const bool mayStep = horizontal && displacement.y <= 0.0f && stepOffset > 0.0f && isGrounded();
  Attempt result = Run(m, pos, displacement, mayStep ? stepOffset : 0.0f);
  // A step that ends higher on ground too steep to stand on was a climb up a slope; undo it.
  if (mayStep && result.landedSteep && result.position.y > pos.y + 1e-3f) {
    // The hits and triggers of the undone attempt lie on a path not taken, so they go before the
    // second run.
    m.hits.clear();
    m.triggers.clear();
    result = Run(m, pos, displacement, 0.0f);
  }

  transform().SetPosition(result.position - center);
  m.self->setWorldTransform(At(result.position));
  // The broadphase box does not follow the transform by itself; without this, later queries could
  // look for the capsule at its old place.
  s.world.updateSingleAabb(m.self);
  state->placedMatrix = WorldMatrixOf(*this);
  const float dt = engine().time().deltaTime();
  // Measured from the position before Depenetrate, so a push-out counts as velocity too.
  velocity_ = dt > 0.0f ? (result.position - start) / dt : glm::vec3(0.0f);
  collisionFlags_ = result.flags;
  s.UpdateTriggerContacts(*this, *m.self, m.triggers);

  // A handler may disable this controller or remove a collider, so both are checked again before
  // each message. The hits are local to this call, so a Move made by a handler does not disturb
  // the loop.
  for (const ControllerColliderHit& hit : m.hits) {
    if (!isActiveAndEnabled()) break;
    if (!s.IsRegistered(hit.collider)) continue;
    PhysicsMessages::ControllerHit(*gameObject(), hit);
  }
  return result.flags;
}

}  // namespace cw

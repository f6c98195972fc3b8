/*
 * Answers ray and sphere queries against the collision world. Raycast and RaycastAll share
 * CastRay, which checks the input, syncs a dirty world and turns the fractions gathered by
 * RayCallback into points and distances; SphereCast makes similar checks but sweeps a sphere
 * through SweepCallback. A zero direction or a distance that is not positive and finite counts as
 * a miss.
 */
#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_backend.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_sweep.hpp"
#include "platform/physics/physics_world.hpp"

namespace cw {

namespace {

// Every ray hit, at most one per collider (its nearest), skipping convex shapes the ray
// starts in.
struct RayCallback : btCollisionWorld::RayResultCallback {
  explicit RayCallback(QueryTriggers triggers, bool keepAll) : triggers(triggers), keepAll(keepAll) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const Collider* c = ColliderOf(object);
    return c && !(c->isTrigger && triggers == QueryTriggers::Ignore);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const btCollisionObject* object = r.m_collisionObject;
    // For a compound body Bullet puts the child index in m_triangleIndex, which lets ColliderOf
    // name the part that was hit.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* collider = ColliderOf(object, child);
    const float fraction = static_cast<float>(r.m_hitFraction);
    // Returning the current fraction leaves the ray as long as it was, so surfaces beyond a
    // rejected one are still found.
    if (!collider || StartedInside(object, fraction)) return m_closestHitFraction;
    // needsCollision asks for the object's collider without a child index, so the trigger rule is
    // applied again to the part really hit.
    if (collider->isTrigger && triggers == QueryTriggers::Ignore) return m_closestHitFraction;
    const glm::vec3 normal = ToGlm(normalInWorldSpace ? r.m_hitNormalLocal
                                                      : object->getWorldTransform().getBasis() * r.m_hitNormalLocal);
    auto same = std::find_if(hits.begin(), hits.end(), [&](const auto& h) { return h.second.collider == collider; });
    if (same != hits.end()) {
      // Point and distance stay zero here; CastRay fills them in from the fraction.
      if (fraction < same->first) *same = {fraction, RaycastHit{glm::vec3(0.0f), normal, 0.0f, collider}};
    } else {
      hits.push_back({fraction, RaycastHit{glm::vec3(0.0f), normal, 0.0f, collider}});
    }
    m_collisionObject = object;
    // With keepAll the ray keeps its full length, so farther colliders are still reported.
    // Otherwise an accepted hit shortens it, and Bullet can skip what lies beyond.
    if (!keepAll) m_closestHitFraction = std::min(m_closestHitFraction, r.m_hitFraction);
    return keepAll ? m_closestHitFraction : r.m_hitFraction;
  }

  QueryTriggers triggers;
  bool keepAll;
  std::vector<std::pair<float, RaycastHit>> hits;
};

std::vector<RaycastHit> CastRay(PhysicsWorld::Impl& s, glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                QueryTriggers triggers, bool keepAll) {
  const float length = glm::length(direction);
  // The comparisons are negated so that NaN, which fails any ordered comparison, is rejected as
  // well.
  if (!(length > 1e-8f) || !(maxDistance > 0.0f) || !std::isfinite(maxDistance)) return {};
  if (s.dirty) s.Sync();
  const glm::vec3 dir = direction / length;
  RayCallback callback(triggers, keepAll);
  s.world.rayTest(ToBt(origin), ToBt(origin + dir * maxDistance), callback);
  // Bullet does not report hits in order of distance.
  std::sort(callback.hits.begin(), callback.hits.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<RaycastHit> out;
  for (auto& [fraction, hit] : callback.hits) {
    // The direction was normalised, so the fraction scales maxDistance alone: 0.25 of 20 gives a
    // distance of 5.
    hit.distance = fraction * maxDistance;
    hit.point = origin + dir * hit.distance;
    out.push_back(hit);
    // A nearest-only ray can still have gathered several colliders while it was being shortened;
    // after sorting, the first is the nearest.
    if (!keepAll) break;
  }
  return out;
}

}  // namespace

bool PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
                           QueryTriggers triggers) {
  const auto hits = CastRay(*impl_, origin, direction, maxDistance, triggers, false);
  // On a miss the caller's hit is left untouched, as in SphereCast.
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                 QueryTriggers triggers) {
  return CastRay(*impl_, origin, direction, maxDistance, triggers, true);
}

bool PhysicsWorld::SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                              RaycastHit& hit, QueryTriggers triggers) {
  const float length = glm::length(direction);
  if (!(length > 1e-8f) || !(maxDistance > 0.0f) || !(radius > 0.0f) || !std::isfinite(maxDistance)) return false;
  if (impl_->dirty) impl_->Sync();
  const glm::vec3 dir = direction / length;
  btSphereShape sphere(radius);
  // The sphere exists only for this query, so there is no object of its own to leave out.
  SweepCallback callback(nullptr, triggers);
  const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * maxDistance));
  impl_->world.convexSweepTest(&sphere, from, to, callback);
  if (!callback.hit) return false;
  hit.collider = callback.hit;
  // This is how far the sphere's centre travels before contact, not the distance from origin to
  // hit.point.
  hit.distance = static_cast<float>(callback.m_closestHitFraction) * maxDistance;
  hit.point = callback.point;
  // Flips the normal where needed so that it faces against the sweep.
  hit.normal = glm::dot(callback.normal, dir) > 0.0f ? -callback.normal : callback.normal;
  return true;
}

}  // namespace cw

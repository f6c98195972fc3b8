#pragma once
// Internal to src/platform/physics/*.cpp: the sweep and overlap callbacks shared by the
// queries and the character mover.
#include <vector>

#include "platform/physics/bullet_backend.hpp"
#include "platform/physics/collider.hpp"

namespace cw {

// Hits this close to the start of a cast at a convex shape mean the cast began inside it.
inline constexpr float kStartedInside = 1e-5f;

inline bool StartedInside(const btCollisionObject* object, float fraction) {
  return fraction <= kStartedInside && !object->getCollisionShape()->isConcave();
}

// The nearest non-trigger hit of a convex sweep (and of trigger volumes when asked), plus
// every trigger volume the sweep passed through on its way.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  SweepCallback(const btCollisionObject* self, QueryTriggers triggers) : self(self), triggers(triggers) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return object != self && ColliderOf(object) != nullptr;
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    const btCollisionObject* object = result.m_hitCollisionObject;
    const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    Collider* collider = ColliderOf(object, child);
    const float fraction = static_cast<float>(result.m_hitFraction);
    if (!collider || StartedInside(object, fraction)) return m_closestHitFraction;
    if (collider->isTrigger) {
      passedTriggers.push_back({collider, fraction});
      if (triggers == QueryTriggers::Ignore) return m_closestHitFraction;
    }
    if (fraction >= m_closestHitFraction && hit) return m_closestHitFraction;
    m_closestHitFraction = result.m_hitFraction;
    hit = collider;
    normal = ToGlm(normalInWorldSpace ? result.m_hitNormalLocal
                                      : object->getWorldTransform().getBasis() * result.m_hitNormalLocal);
    point = ToGlm(result.m_hitPointLocal);
    return result.m_hitFraction;
  }

  // The trigger volumes met before the blocking hit (or along the whole sweep).
  std::vector<Collider*> TriggersBeforeHit() const {
    std::vector<Collider*> out;
    for (const auto& [c, f] : passedTriggers) {
      if (!hit || f <= m_closestHitFraction) out.push_back(c);
    }
    return out;
  }

  const btCollisionObject* self;
  QueryTriggers triggers;
  Collider* hit = nullptr;
  glm::vec3 normal{0.0f};
  glm::vec3 point{0.0f};
  std::vector<std::pair<Collider*, float>> passedTriggers;
};

// Every collider overlapping an object, with how deep (negative distance) and which way out.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  struct Contact {
    Collider* collider;
    glm::vec3 outward;  // pushes the tested object out
    float distance;
  };
  explicit OverlapCallback(const btCollisionObject* self) : self(self) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return object != self && ColliderOf(object) != nullptr;
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                           const btCollisionObjectWrapper* b, int, int indexB) override {
    const bool selfIsA = a->getCollisionObject() == self;
    const btCollisionObject* other = selfIsA ? b->getCollisionObject() : a->getCollisionObject();
    Collider* collider = ColliderOf(other, selfIsA ? indexB : indexA);
    if (!collider) return 0;
    const glm::vec3 n = ToGlm(cp.m_normalWorldOnB);
    contacts.push_back({collider, selfIsA ? n : -n, static_cast<float>(cp.getDistance())});
    return 0;
  }

  const btCollisionObject* self;
  std::vector<Contact> contacts;
};

}  // namespace cw

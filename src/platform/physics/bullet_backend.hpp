#pragma once
// Internal to src/platform/physics/*.cpp: the Bullet objects behind the physics service.
// Nothing outside this folder includes it.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/physics_world.hpp"

namespace cw {

class HingeJoint;
class Mesh;
class Rigidbody;

inline btVector3 ToBt(glm::vec3 v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) {
  return glm::vec3(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
}
inline btQuaternion ToBt(glm::quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) {
  return glm::quat(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
                   static_cast<float>(q.z()));
}

// A collider's shape and, unless it belongs to a Rigidbody, its own static collision object.
struct ColliderState {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // null while part of a body or without a shape
  glm::vec3 shapeOffset{0.0f};                // scaled centre, in the object's rotated frame
  // What the shape was built from, to notice changes.
  float params[7] = {};
  glm::vec3 builtScale{0.0f};
  const Mesh* builtMesh = nullptr;
  std::uint64_t builtMeshVersion = 0;
  // The mesh collider's own copy of the triangles.
  std::vector<glm::vec3> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  glm::mat4 placedMatrix{0.0f};
  Rigidbody* body = nullptr;  // the body this collider is part of
};

struct BodyState {
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<class Collider*> parts;
  glm::mat4 writtenMatrix{0.0f};
  bool kinematic = false;
  float mass = -1.0f;
  bool needsRebuild = true;
  // Kept while the body is rebuilt, so a changed shape does not stop it.
  btVector3 linearVelocity{0, 0, 0};
  btVector3 angularVelocity{0, 0, 0};
};

struct JointState {
  std::unique_ptr<btHingeConstraint> hinge;
  const btRigidBody* builtA = nullptr;
  const btRigidBody* builtB = nullptr;
  float params[9] = {};
};

struct TriggerEvent {
  Collider* mover;
  Collider* trigger;
};

// Bodies and joints keep their states in a list parallel to their own; these keep the two in step.
template <class T, class State>
void AddWithState(std::vector<T*>& items, std::vector<std::unique_ptr<State>>& states, T* item) {
  if (std::find(items.begin(), items.end(), item) != items.end()) return;
  items.push_back(item);
  states.push_back(std::make_unique<State>());
}

template <class T, class State>
void EraseWithState(std::vector<T*>& items, std::vector<std::unique_ptr<State>>& states, const T* item) {
  const auto it = std::find(items.begin(), items.end(), item);
  if (it == items.end()) return;
  states.erase(states.begin() + (it - items.begin()));
  items.erase(it);
}

// Bullet's default pools hold 4096 contact manifolds and algorithms, megabytes touched when
// the world is made (a millisecond of the first level start). A level needs a few dozen; past
// the pool Bullet takes memory from the heap, so the smaller pools change nothing else.
inline btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();

  // Brings every collider, body and joint up to date with the scene objects.
  void Sync();
  void SyncCollider(Collider& collider);
  void SyncBody(Rigidbody& body);
  void SyncJoint(HingeJoint& joint);
  void RemoveColliderObject(Collider& collider);
  void RemoveBody(Rigidbody& body);
  // Takes the body down to be rebuilt at the next sync, as when one of its parts changes.
  void ReleaseBody(Rigidbody& body);
  void RemoveJoint(HingeJoint& joint);
  BodyState* EnsureBody(Rigidbody& body);
  // Remembers which trigger volumes the mover overlaps now; new ones become events.
  void UpdateTriggerContacts(Collider& mover, const btCollisionObject& object,
                             const std::vector<Collider*>& sweptThrough);
  void DeliverTriggerEvents();

  bool IsRegistered(const Collider* c) const;
  BodyState* StateOf(const Rigidbody* body) const;
  JointState* StateOf(const HingeJoint* joint) const;

  btDefaultCollisionConfiguration config{SmallPools()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btVector3 gravity{0.0f, -9.81f, 0.0f};

  std::vector<Collider*> colliders;
  std::vector<Rigidbody*> bodies;
  std::vector<HingeJoint*> joints;
  std::vector<std::unique_ptr<BodyState>> bodyStates;    // parallel to bodies
  std::vector<std::unique_ptr<JointState>> jointStates;  // parallel to joints
  // Trigger volumes each mover overlapped after its last move or step.
  struct Overlaps {
    Collider* mover;
    std::vector<Collider*> triggers;
  };
  std::vector<Overlaps> overlaps;
  std::vector<TriggerEvent> pendingTriggers;
  bool dirty = true;
};

// The collider a Bullet object stands for (for a body, the part the hit names, else its first).
Collider* ColliderOf(const btCollisionObject* object, int childIndex = -1);
// Builds a collider's shape from its fields and its object's scale; false when it has none.
bool BuildColliderShape(Collider& collider, ColliderState& state, glm::vec3 scale);
// True when the fields or the mesh changed since the shape was built.
bool ColliderShapeChanged(const Collider& collider, const ColliderState& state, glm::vec3 scale);
glm::mat4 WorldMatrixOf(const Collider& collider);
btTransform PoseOf(const glm::mat4& matrix);

}  // namespace cw

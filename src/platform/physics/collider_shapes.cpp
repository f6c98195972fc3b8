/*
 * Turns collider fields into Bullet shapes and manages the per-collider state that holds them.
 * ShapeParams reduces a collider to a kind and seven floats; BuildColliderShape stores these
 * beside the shape, and ColliderShapeChanged compares fresh ones with them to tell when a rebuild
 * is due. WorldMatrixOf and PoseOf give the placement without scale, which goes into the shape
 * instead. OnEnable registers a collider and marks the world dirty; OnDisable takes it out of the
 * world, its body and the overlap records before dropping the state.
 */
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine.hpp"
#include "platform/physics/bullet_backend.hpp"
#include "platform/physics/character_controller.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/rigidbody.hpp"

namespace cw {

namespace {

float MaxAbs(glm::vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// The fields a shape is built from, in a fixed order, so a change is a plain comparison.
int ShapeParams(const Collider& c, float out[7]) {
  // Clears the slots a kind does not use, so the seven-float comparison in ColliderShapeChanged
  // reads no leftovers.
  std::fill(out, out + 7, 0.0f);
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    out[0] = box->center.x, out[1] = box->center.y, out[2] = box->center.z;
    out[3] = box->size.x, out[4] = box->size.y, out[5] = box->size.z;
    return 1;
  }
  if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    out[0] = sphere->center.x, out[1] = sphere->center.y, out[2] = sphere->center.z;
    out[3] = sphere->radius;
    return 2;
  }
  if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
    out[0] = capsule->center.x, out[1] = capsule->center.y, out[2] = capsule->center.z;
    out[3] = capsule->radius, out[4] = capsule->height;
    return 3;
  }
  if (auto* mover = dynamic_cast<const CharacterController*>(&c)) {
    out[0] = mover->center.x, out[1] = mover->center.y, out[2] = mover->center.z;
    out[3] = mover->radius, out[4] = mover->height;
    return 4;
  }
  // A mesh has no parameters to compare; ColliderShapeChanged looks at its pointer and version
  // instead.
  if (dynamic_cast<const MeshCollider*>(&c)) return 5;
  return 0;
}

// Bullet measures a capsule between its cap centres, so both caps come off: height 2.0 and radius
// 0.5 give 1.0. A height below the diameter gives 0, which is a sphere.
std::unique_ptr<btCollisionShape> MakeCapsule(float radius, float height) {
  radius = std::max(radius, 0.001f);
  return std::make_unique<btCapsuleShape>(radius, std::max(0.0f, height - 2.0f * radius));
}

bool BuildMeshShape(const MeshCollider& collider, ColliderState& state, glm::vec3 scale) {
  const Mesh* mesh = collider.sharedMesh.get();
  // Recorded before the early returns, so a mesh without triangles compares as unchanged until its
  // pointer or version changes.
  state.builtMesh = mesh;
  state.builtMeshVersion = mesh ? mesh->version() : 0;
  state.meshVertices.clear();
  state.meshIndices.clear();
  if (!mesh) return false;
  const auto& vertices = mesh->vertices();
  state.meshVertices.reserve(vertices.size());
  // The scale is baked into the copied vertices because PoseOf strips it from the pose.
  for (const glm::vec3& v : vertices) state.meshVertices.push_back(v * scale);
  const int vertexCount = static_cast<int>(vertices.size());
  for (int s = 0; s < mesh->subMeshCount(); ++s) {
    // A sub-mesh whose indices outrun a shrunken vertex list is skipped, as drawing skips it.
    if (!mesh->IsSubMeshDrawable(s)) continue;
    const auto& triangles = mesh->GetTriangles(s);
    state.meshIndices.insert(state.meshIndices.end(), triangles.begin(), triangles.end());
  }
  if (state.meshIndices.empty() || vertexCount == 0) return false;

  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(state.meshIndices.size() / 3);
  // Bullet keeps these pointers rather than copying the data, so meshVertices and meshIndices must
  // stay alive and unresized as long as the shape exists.
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(state.meshIndices.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = vertexCount;
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(state.meshVertices.data());
  part.m_vertexStride = sizeof(glm::vec3);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  state.meshArray = std::make_unique<btTriangleIndexVertexArray>();
  state.meshArray->addIndexedMesh(part, PHY_INTEGER);
  // Chunks rebuild on every edit: the plain tree builds in half the time of the quantized one.
  state.shape = std::make_unique<btBvhTriangleMeshShape>(state.meshArray.get(), false, true);
  return true;
}

}  // namespace

glm::mat4 WorldMatrixOf(const Collider& collider) {
  const Transform& t = collider.gameObject()->transform();
  // The character's capsule stays upright and unscaled whatever its object does.
  if (dynamic_cast<const CharacterController*>(&collider)) {
    return glm::translate(glm::mat4(1.0f), t.position());
  }
  return t.localToWorldMatrix();
}

// Dividing each basis column by its length removes the scale and leaves the rotation. A column of
// nearly zero length is left alone to avoid a division by zero.
btTransform PoseOf(const glm::mat4& m) {
  glm::mat3 basis(m);
  for (int i = 0; i < 3; ++i) {
    const float length = glm::length(basis[i]);
    if (length > 1e-6f) basis[i] /= length;
  }
  return btTransform(ToBt(glm::normalize(glm::quat_cast(basis))), ToBt(glm::vec3(m[3])));
}

bool ColliderShapeChanged(const Collider& collider, const ColliderState& state, glm::vec3 scale) {
  if (scale != state.builtScale) return true;
  float params[7];
  if (ShapeParams(collider, params) == 5) {
    const auto& mesh = static_cast<const MeshCollider&>(collider).sharedMesh;
    // The version catches a mesh refilled in place, where the pointer stays the same. With no mesh
    // assigned, the pointer comparison alone decides.
    return mesh.get() != state.builtMesh || (mesh && mesh->version() != state.builtMeshVersion);
  }
  return !std::equal(params, params + 7, state.params);
}

// Returns false, with state.shape left null, for a mesh without usable triangles or a collider
// type ShapeParams does not know.
bool BuildColliderShape(Collider& collider, ColliderState& state, glm::vec3 scale) {
  // The shape goes before the array it refers to, and both go before BuildMeshShape clears the
  // buffers they read.
  state.shape.reset();
  state.meshArray.reset();
  state.builtScale = scale;
  const int kind = ShapeParams(collider, state.params);
  const glm::vec3 center(state.params[0], state.params[1], state.params[2]);
  // A box centred at (1, 0, 0) on an object scaled by 2 gets the offset (2, 0, 0). The character's
  // centre stays unscaled, matching WorldMatrixOf.
  state.shapeOffset = kind == 4 ? center : center * scale;
  switch (kind) {
    case 1: {
      // Bullet takes half extents, and a mirrored scale must not make them negative: size 2 at
      // scale -3 gives 3. The floor of 0.001 gives a flat box some thickness.
      const glm::vec3 half = glm::abs(glm::vec3(state.params[3], state.params[4], state.params[5]) * scale) * 0.5f;
      auto box = std::make_unique<btBoxShape>(ToBt(glm::max(half, glm::vec3(0.001f))));
      state.shape = std::move(box);
      return true;
    }
    case 2:
      state.shape = std::make_unique<btSphereShape>(std::max(0.001f, state.params[3] * MaxAbs(scale)));
      return true;
    case 3:
      // The capsule stands along local y, so the larger of the x and z scales widens the radius
      // and the y scale stretches the height.
      state.shape = MakeCapsule(state.params[3] * std::max(std::fabs(scale.x), std::fabs(scale.z)),
                                state.params[4] * std::fabs(scale.y));
      return true;
    case 4:
      state.shape = MakeCapsule(state.params[3], state.params[4]);
      return true;
    case 5:
      return BuildMeshShape(static_cast<MeshCollider&>(collider), state, scale);
    default:
      return false;
  }
}

// User index 1 marks an object whose user pointer is a BodyState; otherwise the pointer is the
// Collider itself. For a body, childIndex picks the part, and an index out of range, such as -1,
// falls back to the first part.
Collider* ColliderOf(const btCollisionObject* object, int childIndex) {
  if (!object) return nullptr;
  if (object->getUserIndex() == 1) {
    auto* body = static_cast<BodyState*>(object->getUserPointer());
    if (body->parts.empty()) return nullptr;
    if (childIndex >= 0 && childIndex < static_cast<int>(body->parts.size())) return body->parts[childIndex];
    return body->parts.front();
  }
  return static_cast<Collider*>(object->getUserPointer());
}

Collider::Collider() = default;
Collider::~Collider() = default;

Rigidbody* Collider::attachedRigidbody() const {
  if (!gameObject()) return nullptr;
  Rigidbody* body = gameObject()->GetComponent<Rigidbody>();
  return body && body->isActiveAndEnabled() ? body : nullptr;
}

ColliderState& Collider::ensurePhysicsState() {
  if (!state_) state_ = std::make_unique<ColliderState>();
  return *state_;
}

void Collider::dropPhysicsState() { state_.reset(); }

void Collider::OnEnable() {
  auto& impl = PhysicsWorld::Of(engine()).impl();
  // The check keeps a collider from being listed twice. No shape is built here: the dirty flag
  // makes the next Move or query sync first.
  if (!impl.IsRegistered(this)) impl.colliders.push_back(this);
  impl.dirty = true;
}

void Collider::OnDisable() {
  PhysicsWorld* world = engine().service<PhysicsWorld>();
  // With no physics world there is nothing to leave; the state is then freed with the collider.
  if (!world) return;
  auto& impl = world->impl();
  impl.RemoveColliderObject(*this);
  std::erase(impl.colliders, this);
  // The body's compound shape holds this collider's shape: take the body down before it goes.
  if (state_ && state_->body) impl.ReleaseBody(*state_->body);
  // Overlap records refer to colliders by pointer, so this one is removed both as a trigger and as
  // a mover.
  for (auto& o : impl.overlaps) std::erase(o.triggers, this);
  std::erase_if(impl.overlaps, [this](const auto& o) { return o.mover == this; });
  dropPhysicsState();
  impl.dirty = true;
}

}  // namespace cw

#pragma once
// Chunk-like meshes and a scene with the physics service, for the physics tests.
#include <memory>
#include <vector>

#include <glm/trigonometric.hpp>

#include "platform/physics/character_controller.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/mesh.hpp"
#include "engine_fixture.hpp"

namespace cw::test {

// Appends a quad (two triangles, own vertices) with corners a, b, c, d counter-clockwise.
inline void AddQuad(std::vector<glm::vec3>& v, std::vector<int>& t, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
  const int base = static_cast<int>(v.size());
  v.insert(v.end(), {a, b, c, d});
  t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

inline std::shared_ptr<Mesh> MakeMesh(std::vector<glm::vec3> v, std::vector<int> t) {
  auto mesh = std::make_shared<Mesh>();
  mesh->SetSubMeshCount(3);
  mesh->SetVertices(std::move(v));
  mesh->SetTriangles(std::move(t), 0);
  return mesh;
}

// An n x n grid of unit quads facing up at height y, from (x0, z0): a chunk's flat ground.
inline std::shared_ptr<Mesh> FlatGrid(int n, float y = 0.0f, float x0 = -5.0f, float z0 = -5.0f) {
  std::vector<glm::vec3> v;
  std::vector<int> t;
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < n; ++k) {
      const float x = x0 + i, z = z0 + k;
      AddQuad(v, t, {x, y, z}, {x, y, z + 1}, {x + 1, y, z + 1}, {x + 1, y, z});
    }
  }
  return MakeMesh(std::move(v), std::move(t));
}

// The six outward faces of the box [lo, hi], as a mesher would emit a solid block run.
inline std::shared_ptr<Mesh> BoxMesh(glm::vec3 lo, glm::vec3 hi) {
  std::vector<glm::vec3> v;
  std::vector<int> t;
  const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
  AddQuad(v, t, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0});  // top
  AddQuad(v, t, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1});  // bottom
  AddQuad(v, t, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0});  // back
  AddQuad(v, t, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1});  // front
  AddQuad(v, t, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0});  // left
  AddQuad(v, t, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1});  // right
  return MakeMesh(std::move(v), std::move(t));
}

// A ramp rising along +x from (x0, 0) at the given angle, 10 wide in z, 20 long.
inline std::shared_ptr<Mesh> Ramp(float x0, float degrees) {
  std::vector<glm::vec3> v;
  std::vector<int> t;
  const float run = 20.0f, rise = run * std::tan(glm::radians(degrees));
  AddQuad(v, t, {x0, 0, -5}, {x0, 0, 5}, {x0 + run, rise, 5}, {x0 + run, rise, -5});
  return MakeMesh(std::move(v), std::move(t));
}

// Records every collider its object's OnTriggerEnter names.
class TriggerCounter : public Component {
 public:
  std::vector<Collider*> entered;

 protected:
  void OnTriggerEnter(Collider* other) override { entered.push_back(other); }
};

class PhysicsTest : public EngineTest {
 protected:
  PhysicsWorld& physics() { return PhysicsWorld::Of(engine); }

  MeshCollider* StaticMesh(std::shared_ptr<Mesh> mesh, const char* name = "Chunk") {
    GameObject* o = engine.CreateObject(name);
    auto* collider = o->AddComponent<MeshCollider>();
    collider->sharedMesh = std::move(mesh);
    return collider;
  }

  BoxCollider* StaticBox(glm::vec3 center, glm::vec3 size, GameObject* parent = nullptr) {
    GameObject* o = engine.CreateObject("Box", parent);
    o->transform().SetPosition(center);
    auto* box = o->AddComponent<BoxCollider>();
    box->size = size;
    return box;
  }

  // A character standing (centre 1 + skin above y = 0) at x, z.
  CharacterController* Character(glm::vec3 position = {0.0f, 1.1f, 0.0f}) {
    GameObject* o = engine.CreateObject("Player");
    o->transform().SetPosition(position);
    return o->AddComponent<CharacterController>();
  }

  // Moves as the play character does each fixed step: horizontal speed plus a downward push.
  void Walk(CharacterController* c, glm::vec3 horizontalPerStep, int steps, float down = 0.2f) {
    for (int i = 0; i < steps; ++i) c->Move(horizontalPerStep + glm::vec3(0.0f, -down, 0.0f));
  }

  glm::vec3 Pos(CharacterController* c) { return c->transform().position(); }
};

}  // namespace cw::test

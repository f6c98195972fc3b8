/*
 * Each frame casts a ray from the held pointer and collects up to two tagged spheres in obj1 and
 * obj2. The second one found makes a rod between them at once, and letting go clears both for the
 * next drag. Apart from that, the space key switches the two boxes between falling and the poses
 * that Start recorded.
 */
#include "game/sphere_rod_toy.hpp"

#include <cmath>
#include <tuple>

#include "world/object_names.hpp"
#include "platform/engine.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/hinge_joint.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/camera_component.hpp"

namespace cw {
namespace {

constexpr int kPrimaryButton = 0;
constexpr float kRodThickness = 0.1f;

// The rotation whose forward (+z) axis points along dir, kept upright where it can be.
glm::quat lookRotation(glm::vec3 dir) {
  // Two points that coincide give no direction to normalize, so the rotation is the identity.
  if (glm::length(dir) < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  dir = glm::normalize(dir);
  // An up vector parallel to dir would leave the sideways axis undefined, so a nearly vertical dir
  // uses z instead.
  const glm::vec3 up = std::abs(dir.y) > 0.999f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
  return glm::quatLookAtLH(dir, up);
}

Rigidbody* bodyOfParent(const GameObject* obj) {
  return obj->parent() ? obj->parent()->GetComponent<Rigidbody>() : nullptr;
}

}  // namespace

void Game::Start() {
  _camera = gameObject()->GetComponent<CameraComponent>();
  if (offKin1) {
    startPosBox1 = offKin1->transform().position();
    startRotBox1 = offKin1->transform().rotation();
  }
  if (offKin2) {
    startPosBox2 = offKin2->transform().position();
    startRotBox2 = offKin2->transform().rotation();
  }
}

void Game::Update() {
  const Input& input = engine().input();
  const auto& touches = input.current().touches;
  const bool held = input.GetMouseButton(kPrimaryButton) || !touches.empty();
  // The spheres may be destroyed between frames while the pointer is held, and pick reads through
  // these pointers, so dead ones are dropped first.
  if (obj1 && !engine().IsAlive(obj1)) obj1 = nullptr;
  if (obj2 && !engine().IsAlive(obj2)) obj2 = nullptr;

  if (held && _camera) {
    const glm::vec2 pointer = input.GetMouseButton(kPrimaryButton) || touches.empty() ? input.mousePosition()
                                                                                      : touches.front().position;
    clickPosition = glm::vec3(pointer, 0.0f);
    const Ray ray = _camera->ScreenPointToRay(pointer);
    RaycastHit hit;
    if (PhysicsWorld::Of(engine()).Raycast(ray.origin, ray.direction, _camera->camera.farClipPlane, hit) &&
        hit.collider && hit.collider->gameObject()->CompareTag(Tags::Sphere)) {
      pick(hit.collider->gameObject());
    }
  }
  // Only the frame of the release gets here, since pointerWasHeld_ still holds the last frame's
  // value.
  if (pointerWasHeld_ && !held) {
    obj1 = nullptr;
    obj2 = nullptr;
  }
  pointerWasHeld_ = held;

  if (input.GetKeyDown(Key::Space)) toggleBoxes();
}

void Game::pick(GameObject* hit) {
  if (!obj1) obj1 = hit;
  // Spheres under one parent are not joined, nor are two without a parent. As obj2 then stays set,
  // a drag makes one rod at most.
  if (hit != obj1 && !obj2 && obj1->parent() != hit->parent()) {
    obj2 = hit;
    joinWithRod();
  }
}

void Game::joinWithRod() {
  const glm::vec3 a = obj1->transform().position();
  const glm::vec3 b = obj2->transform().position();
  const glm::vec3 middle = (a + b) * 0.5f;
  // The rod sits halfway with its z axis towards obj2, so its -0.5 end lies at obj1 and its 0.5
  // end at obj2.
  GameObject* rod = engine().Instantiate(cubeRes, middle, lookRotation(b - middle));
  if (!rod) return;
  rod->transform().SetLocalScale(glm::vec3(kRodThickness, kRodThickness, glm::distance(a, b)));
  rod->AddComponent<Rigidbody>();
  // The rod's ends sit at local z = -0.5 and 0.5 once it is stretched to the full distance.
  auto* first = rod->AddComponent<HingeJoint>();
  first->anchor = glm::vec3(0.0f, 0.0f, -0.5f);
  first->connectedBody = bodyOfParent(obj1);
  auto* second = rod->AddComponent<HingeJoint>();
  second->anchor = glm::vec3(0.0f, 0.0f, 0.5f);
  second->connectedBody = bodyOfParent(obj2);
}

void Game::toggleBoxes() {
  // click is true while the boxes are loose. It starts false, so the first press releases them and
  // the second puts them back.
  if (click) {
    for (auto [body, pos, rot] : {std::tuple{offKin1, startPosBox1, startRotBox1},
                                  std::tuple{offKin2, startPosBox2, startRotBox2}}) {
      if (!body) continue;
      body->isKinematic = true;
      body->transform().SetPosition(pos);
      body->transform().SetRotation(rot);
    }
  } else {
    for (Rigidbody* body : {offKin1, offKin2}) {
      if (body) body->isKinematic = false;
    }
  }
  click = !click;
}

}  // namespace cw

/*
 * Places the camera relative to the character. In third person, UpdateCameraPosition takes a
 * distance from ThirdPersonCameraDistance, which shortens it at walls, and NewRotPositionCamera
 * turns that into a point on an arc behind the character. In first person it uses head bob or a
 * resting offset. NewRotPositionCamera also adds the look input to rotate, so each extra call in a
 * frame would tilt the view further.
 */
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "characters/first_person_controller.hpp"
#include "game/game_manager.hpp"
#include "world/object_names.hpp"
#include "platform/engine.hpp"
#include "platform/physics/character_controller.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/camera_component.hpp"
#include "platform/ui/control_bindings.hpp"

namespace cw {

void FirstPersonController::UpdateCameraPosition(float speed) {
  if (!m_UseHeadBob || !m_Camera) return;
  Transform& camera = m_Camera->transform();
  const float moving = glm::length(m_CharacterController->velocity());
  if (thirdPersonMode) {
    const float d = ThirdPersonCameraDistance();
    currentDistanceCamera = d;
    camera.SetLocalPosition(NewRotPositionCamera(d));
    return;
  }
  if (moving > 0.0f && grounded()) {
    glm::vec3 pos = m_HeadBob.DoHeadBob(moving + speed * (m_IsWalking ? 1.0f : m_RunstepLenghten), engine().time().fixedDeltaTime());
    pos.y -= m_JumpBob.Offset();
    camera.SetLocalPosition(pos);
  } else {
    // Standing still or in the air there is no head bob, but the jump bob is still subtracted, so
    // the dip after a landing shows even when the player does not move.
    camera.SetLocalPosition(glm::vec3(firstPersonCamOffset.x, m_OriginalCameraPosition.y - m_JumpBob.Offset(),
                                      firstPersonCamOffset.z));
  }
}

float FirstPersonController::ThirdPersonCameraDistance() {
  Transform& camera = m_Camera->transform();
  const glm::vec3 local = camera.localPosition();
  const float current = std::clamp(glm::length(glm::vec3(0.0f, local.y, local.z)), 0.0f, 3.0f);
  if (!lookAtPoint) return current;
  const glm::vec3 origin(lookAtPoint->transform().position().x, camera.position().y,
                         lookAtPoint->transform().position().z);
  RaycastHit hit;
  // The ray starts above or below the look-at point at the camera's own height and runs backwards,
  // so it finds what stands behind the character at that level.
  if (!PhysicsWorld::Of(engine()).Raycast(origin, -lookAtPoint->transform().forward(), fixDistanceCamera, hit,
                                          QueryTriggers::Collide)) {
    return std::clamp(glm::length(thirdPersonCamOffset), 0.0f, 3.0f);
  }
  // Only World-tagged colliders pull the camera in; anything else leaves the distance as it is.
  if (!hit.collider || hit.collider->gameObject()->tag() != Tags::World) return current;
  // Measure the camera's local offset as if it stood at the wall, then put it back.
  const glm::vec3 saved = camera.position();
  camera.SetPosition(hit.point);
  const glm::vec3 atWall = camera.localPosition();
  const float d = glm::length(glm::vec3(0.0f, atWall.y, atWall.z));
  camera.SetPosition(saved);
  return std::clamp(d, 0.0f, 3.0f);
}

glm::vec3 FirstPersonController::NewRotPositionCamera(float d) {
  const GameManager* gm = GameManager::Instance(engine());
  const float sensitivity = gm ? gm->settings.mouseSensitivity : SettingDefaults::mouseSensitivity;
  rotate -= engine().input().GetAxis(ControlNames::LookY) * sensitivity;
  if (rotate < -360.0f) rotate += 360.0f;
  if (rotate > 360.0f) rotate -= 360.0f;
  // The limits are the ones MouseLook clamps to. At the default -90 to 90 the cosine below never
  // goes negative, which keeps the camera from swinging round to the front.
  rotate = std::clamp(rotate, m_MouseLook.MinimumX, m_MouseLook.MaximumX);
  const float r = glm::radians(rotate);
  // The arc is centred 0.8 above the parent's origin. With d = 3 and rotate = 30 the result is y =
  // 1.5 + 0.8 = 2.3 and z = -2.6.
  return {0.0f, std::sin(r) * d + 0.8f, -std::cos(r) * d};
}

}  // namespace cw

/*
 * Turns look input into yaw for the character and pitch for the camera. Init copies both local
 * rotations into the targets and has to run before the first LookRotation, or the view jumps to
 * the identity rotation. LookRotation then updates the targets and writes them out, at once or
 * eased.
 */
#include "characters/mouse_look.hpp"

#include <algorithm>
#include <cmath>

#include "platform/input.hpp"
#include "platform/transform.hpp"
#include "platform/ui/control_bindings.hpp"

namespace cw {

glm::quat LookRotationTowards(glm::vec3 forward, glm::vec3 up) {
  glm::vec3 right = glm::cross(up, forward);
  // When forward is parallel to up the cross product vanishes and could not be normalised, so the
  // z axis stands in for up.
  if (glm::dot(right, right) < 1e-10f) right = glm::cross(glm::vec3(0, 0, 1), forward);
  right = glm::normalize(right);
  const glm::vec3 trueUp = glm::cross(forward, right);
  return glm::quat_cast(glm::mat3(right, trueUp, forward));
}

void MouseLook::Init(const Transform& character, const Transform& camera) {
  m_CharacterTargetRot = character.localRotation();
  m_CameraTargetRot = camera.localRotation();
}

glm::quat MouseLook::ClampRotationAroundXAxis(glm::quat q) const {
  // After dividing by w, x is the tangent of half the pitch. A pitch of 120 gives tan 60 = 1.73,
  // reads back as 120, is clamped to 90 and returns as tan 45 = 1.
  q.x /= q.w;
  q.y /= q.w;
  q.z /= q.w;
  q.w = 1.0f;
  float angle = 2.0f * glm::degrees(std::atan(q.x));
  angle = std::clamp(angle, MinimumX, MaximumX);
  q.x = std::tan(0.5f * glm::radians(angle));
  return q;
}

void MouseLook::LookRotation(Transform& character, Transform& camera, bool third, const Transform* head,
                             const Input& input, float sensitivity, float deltaTime) {
  const float yaw = input.GetAxis(ControlNames::LookX) * sensitivity;
  float pitch = 0.0f;
  if (third && head) {
    // Aim the camera at the head and read back the pitch that gives.
    const glm::vec3 toHead = head->position() - camera.position();
    if (glm::dot(toHead, toHead) > 1e-8f) camera.SetRotation(LookRotationTowards(glm::normalize(toHead)));
    pitch = camera.localEulerAngles().x;
  } else {
    pitch = input.GetAxis(ControlNames::LookY) * sensitivity;
  }
  m_CharacterTargetRot = m_CharacterTargetRot * glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
  if (third) {
    // The pitch replaces the target here instead of adding to it, because it was measured afresh
    // from the aim at the head.
    m_CameraTargetRot = glm::angleAxis(glm::radians(pitch), glm::vec3(1, 0, 0));
  } else {
    m_CameraTargetRot = m_CameraTargetRot * glm::angleAxis(glm::radians(-pitch), glm::vec3(1, 0, 0));
  }
  if (clampVerticalRotation) m_CameraTargetRot = ClampRotationAroundXAxis(m_CameraTargetRot);
  if (smooth) {
    // The share of the remaining turn covered this frame: 5 * 0.016 = 0.08. The cap at 1 stops a
    // long frame from overshooting the target.
    const float t = std::clamp(smoothTime * deltaTime, 0.0f, 1.0f);
    character.SetLocalRotation(glm::slerp(character.localRotation(), m_CharacterTargetRot, t));
    camera.SetLocalRotation(glm::slerp(camera.localRotation(), m_CameraTargetRot, t));
  } else {
    character.SetLocalRotation(m_CharacterTargetRot);
    camera.SetLocalRotation(m_CameraTargetRot);
  }
}

}  // namespace cw

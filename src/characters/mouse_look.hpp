#pragma once
// The play character's look: yaw turns the character, pitch turns its camera (first person) or
// follows the camera's look at the head (third person), with the pitch clamped.
#include <glm/gtc/quaternion.hpp>

namespace cw {

class Input;
class Transform;

// The rotation whose +z axis points along forward (unit length), with +y as near up as it can be.
glm::quat LookRotationTowards(glm::vec3 forward, glm::vec3 up = glm::vec3(0, 1, 0));

struct MouseLook {
  float XSensitivity = 2.0f;
  float YSensitivity = 2.0f;
  bool clampVerticalRotation = true;
  float MinimumX = -90.0f;
  float MaximumX = 90.0f;
  bool smooth = false;
  float smoothTime = 5.0f;
  bool lockCursor = true;
  glm::quat m_CharacterTargetRot{1, 0, 0, 0};
  glm::quat m_CameraTargetRot{1, 0, 0, 0};
  bool m_cursorIsLocked = true;

  void Init(const Transform& character, const Transform& camera);
  // head is the look-at point in third person, else null. sensitivity is the player's setting.
  void LookRotation(Transform& character, Transform& camera, bool third, const Transform* head,
                    const Input& input, float sensitivity, float deltaTime);

  // The camera target's pitch clamped as the look does it.
  glm::quat ClampRotationAroundXAxis(glm::quat q) const;
};

}  // namespace cw

#include "characters/mouse_look_orbit.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/input_axes.hpp"
#include "platform/physics/rigidbody.hpp"

namespace cw {
namespace {
// Mouse axis units to degrees, scaled by ySpeed; negative so pushing the mouse up looks up.
constexpr float kPitchPerAxisUnit = -0.02f;
}

void MouseLookOrbit::Start() {
  const glm::vec3 angles = transform().eulerAngles();
  x = angles.y;
  // The transform reports [0, 360); a camera tipped up a little is a small negative pitch,
  // not one near 360 that the limits would turn into looking down.
  y = angles.x > 180.0f ? angles.x - 360.0f : angles.x;
  rb = gameObject()->GetComponent<Rigidbody>();
  if (rb) rb->freezeRotation = true;
}

void MouseLookOrbit::LateUpdate() {
  if (!target || !engine().IsAlive(target)) return;
  y += engine().input().GetAxis(AxisNames::MouseY) * ySpeed * kPitchPerAxisUnit;
  if (y < -360.0f) y += 360.0f;
  if (y > 360.0f) y -= 360.0f;
  y = std::clamp(y, yMinLimit, yMaxLimit);
  transform().SetRotation(QuaternionFromEuler(glm::vec3(y, x, 0.0f)));
}

}  // namespace cw

/*
 * Steers a free camera from mouse and keys, with speeds and limits loaded from a tuning file.
 * Start takes yaw and pitch from the transform as placed; from then on Update owns both, writes
 * them back as the whole rotation with zero roll, and moves along the view that results.
 */
#include "characters/free_fly_camera.hpp"

#include <algorithm>

#include "game/tuning_file.hpp"
#include "platform/cursor.hpp"
#include "platform/engine.hpp"
#include "platform/input_axes.hpp"

namespace cw {

FreeFlyTuning LoadFreeFlyTuning(const AssetStore& assets) {
  FreeFlyTuning tuning;
  const TuningFile file(assets, "tuning/free_camera");
  file.Read("speed", tuning.speed);
  file.Read("fastSpeed", tuning.fastSpeed);
  file.Read("lookSensitivity", tuning.lookSensitivity);
  file.Read("pitchLimit", tuning.pitchLimit);
  return tuning;
}

void FreeFlyCamera::Start() {
  if (auto* cursor = engine().service<Cursor>()) cursor->locked = true;
  const glm::vec3 e = transform().eulerAngles();
  // Brings the angle into -180 to 180: 350 becomes -10. Left at 350, the clamp in Update would
  // throw the view down to pitchLimit.
  pitch = e.x > 180.0f ? e.x - 360.0f : e.x;
  yaw = e.y;
}

void FreeFlyCamera::Update() {
  Input& input = engine().input();
  const float dt = engine().time().deltaTime();
  // In a window the mouse looks only while the pointer is locked: Escape frees it, a click takes it.
  Cursor* cursor = engine().service<Cursor>();
  if (cursor && input.GetKeyDown(Key::Escape)) cursor->locked = false;
  if (cursor && input.GetMouseButtonDown(0)) cursor->locked = true;
  // Without a cursor service there is no lock to wait for, so the mouse always looks.
  if (!cursor || cursor->locked) {
    yaw += input.GetAxis(AxisNames::MouseX) * tuning.lookSensitivity;
    pitch = std::clamp(pitch - input.GetAxis(AxisNames::MouseY) * tuning.lookSensitivity, -tuning.pitchLimit,
                       tuning.pitchLimit);
  }
  transform().SetEulerAngles(glm::vec3(pitch, yaw, 0.0f));

  glm::vec3 move = transform().forward() * input.GetAxis(AxisNames::Vertical) +
                   transform().right() * input.GetAxis(AxisNames::Horizontal);
  if (input.GetKey(Key::Space)) move.y += 1.0f;
  if (input.GetKey(Key::LeftControl)) move.y -= 1.0f;
  // Keeps diagonals from being faster: forward plus right has length 1.41 and is cut to 1. Shorter
  // moves keep their length, so a partly pushed axis still moves slowly.
  if (glm::dot(move, move) > 1.0f) move = glm::normalize(move);
  const float speed = input.GetKey(Key::LeftShift) ? tuning.fastSpeed : tuning.speed;
  transform().SetPosition(transform().position() + move * speed * dt);
}

}  // namespace cw

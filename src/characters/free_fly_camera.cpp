#include "characters/free_fly_camera.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/cursor.hpp"
#include "platform/engine.hpp"
#include "platform/input_axes.hpp"
#include "platform/log.hpp"

namespace cw {

FreeFlyTuning LoadFreeFlyTuning(const AssetStore& assets) {
  FreeFlyTuning tuning;
  auto text = assets.ReadText("tuning/free_camera");
  auto doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (!doc.is_object()) {
    Log::Write("tuning/free_camera is missing or damaged; using built-in camera values");
    return tuning;
  }
  auto read = [&](const char* key, float& field) {
    if (doc.contains(key) && doc[key].is_number()) field = doc[key].get<float>();
  };
  read("speed", tuning.speed);
  read("fastSpeed", tuning.fastSpeed);
  read("lookSensitivity", tuning.lookSensitivity);
  read("pitchLimit", tuning.pitchLimit);
  return tuning;
}

void FreeFlyCamera::Start() {
  if (auto* cursor = engine().service<Cursor>()) cursor->locked = true;
  const glm::vec3 e = transform().eulerAngles();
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
  if (glm::dot(move, move) > 1.0f) move = glm::normalize(move);
  const float speed = input.GetKey(Key::LeftShift) ? tuning.fastSpeed : tuning.speed;
  transform().SetPosition(transform().position() + move * speed * dt);
}

}  // namespace cw

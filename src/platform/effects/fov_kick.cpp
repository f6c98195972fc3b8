/*
 * Two routines move one shared progress value in opposite directions, a frame at a time, and apply
 * turns it into the camera's field of view. Setup comes first, since without a camera both end at
 * once.
 */
#include "platform/effects/fov_kick.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/render/camera_component.hpp"

namespace cw {

void FovKick::Setup(CameraComponent* camera) {
  camera_ = camera;
  progress_ = 0.0f;
  if (camera_) originalFov_ = camera_->camera.fieldOfView;
}

bool FovKick::cameraAlive() const {
  return camera_ && camera_->gameObject() && camera_->engine().IsAlive(camera_->gameObject());
}

void FovKick::apply() {
  if (cameraAlive()) camera_->camera.fieldOfView = originalFov_ + curve.Evaluate(progress_) * increase;
}

Routine FovKick::KickUp() {
  if (!cameraAlive()) co_return;
  const Time& clock = camera_->engine().time();
  while (progress_ < 1.0f) {
    co_await NextFrame{};
    // The camera may be destroyed during the wait, so it is checked again before use.
    if (!cameraAlive()) co_return;
    // A 0.1 s frame over 0.4 s adds 0.25; a zero duration finishes in one frame.
    progress_ = timeToIncrease > 0.0f ? std::min(1.0f, progress_ + clock.deltaTime() / timeToIncrease) : 1.0f;
    apply();
  }
}

Routine FovKick::KickDown() {
  if (!cameraAlive()) co_return;
  const Time& clock = camera_->engine().time();
  while (progress_ > 0.0f) {
    co_await NextFrame{};
    if (!cameraAlive()) co_return;
    progress_ = timeToDecrease > 0.0f ? std::max(0.0f, progress_ - clock.deltaTime() / timeToDecrease) : 0.0f;
    apply();
  }
}

}  // namespace cw

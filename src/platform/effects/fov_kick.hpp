#pragma once
// Widens a camera's field of view while the character runs: KickUp eases it up by `increase`
// degrees over `timeToIncrease` seconds, KickDown eases it back over `timeToDecrease`. Both are
// routines for the owning component to start; stopping one midway and starting the other
// carries on from the field of view reached, so a quick switch never jumps.
#include "platform/effects/curve.hpp"
#include "platform/routine.hpp"

namespace cw {

class CameraComponent;

class FovKick {
 public:
  float increase = 6.0f;
  float timeToIncrease = 0.4f;
  float timeToDecrease = 0.4f;
  Curve curve = Curve::EaseInOut();  // share of `increase` over the kick's progress 0..1

  // Takes the camera's present field of view as the resting one.
  void Setup(CameraComponent* camera);
  Routine KickUp();
  Routine KickDown();

  // 0 at rest, 1 fully widened.
  float progress() const { return progress_; }
  float originalFov() const { return originalFov_; }

 private:
  void apply();
  bool cameraAlive() const;

  CameraComponent* camera_ = nullptr;
  float originalFov_ = 60.0f;
  float progress_ = 0.0f;
};

}  // namespace cw

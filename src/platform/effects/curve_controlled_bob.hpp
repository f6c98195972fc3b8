#pragma once
// Speed-driven head bob. The distance walked drives a cycle: the head sways sideways once per
// two steps (one per foot) and dips `bobsPerSway` times in that while, both shaped by `curve`,
// so the offsets repeat every 2 × the step interval of distance.
#include <glm/vec3.hpp>

#include "platform/effects/curve.hpp"

namespace cw {

class Transform;

class CurveControlledBob {
 public:
  float horizontalRange = 0.04f;
  float verticalRange = 0.06f;
  float bobsPerSway = 2.0f;
  Curve curve = Curve::Wave();  // one period over 0..1

  // Takes the camera's local position as the centre of the bob; stepInterval is the distance
  // of one step.
  void Setup(const Transform& camera, float stepInterval);
  // Moves the cycle on by speed × the engine's current frame or step time and returns the
  // camera's local position for it.
  glm::vec3 DoHeadBob(float speed);
  // The same with an explicit time step.
  glm::vec3 DoHeadBob(float speed, float dt);

  glm::vec3 origin() const { return origin_; }
  // Share of the sway period travelled, 0..1.
  float cycle() const { return cycle_; }

 private:
  const Transform* camera_ = nullptr;
  glm::vec3 origin_{0.0f};
  float stepInterval_ = 1.0f;
  float cycle_ = 0.0f;
};

}  // namespace cw

#pragma once
// Pitch control for a camera: while a target is set, the mouse's vertical motion tips the
// object between yMinLimit and yMaxLimit, with the yaw fixed at its starting value. The
// distance and x-speed fields belong to the orbit rig's data but nothing here reads them.
#include "platform/component.hpp"

namespace cw {

class GameObject;
class Rigidbody;

class MouseLookOrbit : public Component {
 public:
  GameObject* target = nullptr;
  float distance = 5.0f;
  float xSpeed = 120.0f;
  float ySpeed = 120.0f;
  float yMinLimit = -20.0f;
  float yMaxLimit = 80.0f;
  float distanceMin = 0.5f;
  float distanceMax = 15.0f;
  Rigidbody* rb = nullptr;
  float x = 0.0f;
  float y = 0.0f;

 protected:
  void Start() override;
  void LateUpdate() override;
};

}  // namespace cw

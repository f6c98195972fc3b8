#pragma once
// Turns its object slowly about the vertical axis: the skin figures of the menu and the shop.
#include <glm/vec3.hpp>

#include "platform/component.hpp"

namespace cw {

class Turntable : public Component {
 public:
  float degreesPerSecond = 30.0f;

  void Start() override;
  void Update() override;

 private:
  // Kept here: reading the angle back from the rotation flips past 90 degrees.
  glm::vec3 start_{0.0f};
  float angle_ = 0.0f;
};

}  // namespace cw

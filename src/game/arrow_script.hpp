#pragma once
// The arrow shooter: every `time` seconds it copies the arrow template at its own centre,
// turned to its own yaw, as its child, and sends it flying.
#include <string>

#include <glm/vec3.hpp>

#include "platform/component.hpp"

namespace cw {

class ArrowScript : public Component {
 public:
  // Template name of the arrow to copy.
  std::string arrow;
  float speed = 10.0f;
  glm::vec3 pos{0.0f};
  float rotation = 0.0f;
  float time = 2.0f;

 protected:
  void Start() override;

 private:
  Routine shoot();
  void fireOne();
};

}  // namespace cw

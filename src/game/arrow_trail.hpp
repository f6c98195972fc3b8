#pragma once
// A streak behind a flying arrow so that it is seen coming: the trail node grows out of the
// shooter with the distance flown, up to its full length.
#include "platform/component.hpp"

#include <glm/vec3.hpp>

namespace cw {

class Transform;

class ArrowTrail : public Component {
 public:
  Transform* trail = nullptr;  // a node one unit long on its own x axis, stretched along x
  float length = 2.5f;

  float shownLength() const { return shown_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void apply();

  glm::vec3 start_{0.0f};
  float shown_ = 0.0f;
};

}  // namespace cw

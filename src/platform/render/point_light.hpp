#pragma once
// A small light on a scene object (a lamp's glass, a torch's flame). The render system hands the
// nearest few enabled ones to the device, as many as the quality preset allows; the shader adds
//   color * intensity * (1 - (d / range)²)² * (0.35 + 0.65 * max(dot(n, l), 0))
// to the light of every surface within range d of it, l pointing from the surface to the light.
#include <glm/vec3.hpp>

#include "platform/component.hpp"

namespace cw {

class PointLight : public Component {
 public:
  glm::vec3 color{1.0f, 0.72f, 0.42f};
  float intensity = 1.0f;
  float range = 6.0f;
  glm::vec3 center{0.0f};  // in the object's own space

  glm::vec3 worldPosition() const;

  // Signs in with the render system while enabled on an active object.
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace cw

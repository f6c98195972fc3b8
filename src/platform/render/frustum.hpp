#pragma once
// A camera's view volume as six planes, so that what lies wholly outside it is left out of the
// frame before any device sees it: chunks behind the player and scenery off to the side cost a
// software renderer their vertices otherwise.
#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/camera.hpp"

namespace cw {

class Frustum {
 public:
  explicit Frustum(const Camera& camera);

  // Whether a box in local coordinates, placed by localToWorld, may show: false only when it
  // lies wholly outside one of the planes (a box across a corner may pass; that is only drawn).
  bool MayShow(glm::vec3 localMin, glm::vec3 localMax, const glm::mat4& localToWorld) const;

 private:
  // Inside where dot(xyz, point) + w >= 0.
  std::array<glm::vec4, 6> planes_;
};

}  // namespace cw

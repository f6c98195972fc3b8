/*
 * Computes a surface's light from its normal alone, without shadows or point lights.
 */
#include "platform/render/lighting.hpp"

#include <algorithm>

#include <glm/geometric.hpp>

namespace cw {

glm::vec3 FaceBrightness(glm::vec3 normal, const DirectionalLight& light) {
  const float length = glm::length(normal);
  // A zero normal, as RecalculateNormals leaves on unused vertices, has no direction and gets full
  // brightness.
  if (length < 1e-4f) return glm::vec3(1.0f);
  const glm::vec3 n = normal / length;
  const auto& a = light.faceAmbient;
  // The squares of a unit normal sum to 1, so this is a weighted average: (0.6, 0.8, 0) gives 0.36
  // * 0.52 + 0.64 * 0.60 = 0.571.
  const float ambient = n.x * n.x * (n.x >= 0.0f ? a[5] : a[4]) + n.y * n.y * (n.y >= 0.0f ? a[2] : a[3]) +
                        n.z * n.z * (n.z >= 0.0f ? a[1] : a[0]);
  const float sun = std::max(glm::dot(n, -glm::normalize(light.direction)), 0.0f);
  return light.ambientColor * ambient + light.color * (light.diffuse * sun);
}

}  // namespace cw

#include "platform/render/lighting.hpp"

#include <algorithm>

#include <glm/geometric.hpp>

namespace cw {

float FaceBrightness(glm::vec3 normal, const DirectionalLight& light) {
  const float length = glm::length(normal);
  if (length < 1e-4f) return 1.0f;
  const glm::vec3 n = normal / length;
  const float diffuse = std::max(glm::dot(n, -glm::normalize(light.direction)), 0.0f);
  const float lit = light.ambient + (1.0f - light.ambient) * diffuse;
  const float facing = n.x * n.x * 0.8f + n.z * n.z * 0.9f + n.y * n.y * (n.y >= 0.0f ? 1.0f : 0.65f);
  return lit * facing;
}

}  // namespace cw

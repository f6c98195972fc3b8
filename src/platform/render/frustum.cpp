#include "platform/render/frustum.hpp"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace cw {

// The planes come straight from the rows of the view-projection matrix (clip space -w..w).
Frustum::Frustum(const Camera& camera) {
  const glm::mat4 m = glm::transpose(camera.projectionMatrix() * camera.worldToCameraMatrix());
  planes_ = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
}

bool Frustum::MayShow(glm::vec3 localMin, glm::vec3 localMax, const glm::mat4& localToWorld) const {
  const glm::vec3 centre = glm::vec3(localToWorld * glm::vec4((localMin + localMax) * 0.5f, 1.0f));
  const glm::vec3 half = (localMax - localMin) * 0.5f;
  // The placed box's half size along each world axis, for any rotation and scale.
  const glm::mat3 basis(localToWorld);
  const glm::vec3 extent = glm::abs(basis[0]) * half.x + glm::abs(basis[1]) * half.y + glm::abs(basis[2]) * half.z;
  for (const glm::vec4& p : planes_) {
    const glm::vec3 n(p);
    if (glm::dot(n, centre) + p.w + glm::dot(glm::abs(n), extent) < 0.0f) return false;
  }
  return true;
}

}  // namespace cw

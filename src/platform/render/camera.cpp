/*
 * Turns the camera's data into matrices and converts between pixels and world points. Each call
 * works from the current fields and caches nothing, so a changed field counts from the next call
 * on. Pixel sizes below 1 count as 1 in the aspect and the rays.
 */
#include "platform/render/camera.hpp"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

namespace cw {
namespace {

// The projection and the screen rays must agree, so both take the camera's values through these.
float usableFieldOfView(const Camera& camera) { return std::clamp(camera.fieldOfView, 1e-3f, 179.0f); }
float usableNearPlane(const Camera& camera) { return std::max(camera.nearClipPlane, 1e-4f); }

}  // namespace

float Camera::aspect() const {
  return static_cast<float>(std::max(pixelWidth, 1)) / static_cast<float>(std::max(pixelHeight, 1));
}

glm::mat4 Camera::projectionMatrix() const {
  const float nearPlane = usableNearPlane(*this);
  // The far plane stays slightly beyond the near one, since equal planes would make the projection
  // divide by zero.
  const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
  return glm::perspective(glm::radians(usableFieldOfView(*this)), aspect(), nearPlane, farPlane);
}

glm::mat4 Camera::worldToCameraMatrix() const {
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::affineInverse(cameraToWorld);
}

Ray Camera::ScreenPointToRay(glm::vec2 screenPoint) const {
  // On a 1280 pixel wide screen, x = 640 gives 0 and x = 1280 gives 1.
  const glm::vec2 ndc(2.0f * screenPoint.x / static_cast<float>(std::max(pixelWidth, 1)) - 1.0f,
                      2.0f * screenPoint.y / static_cast<float>(std::max(pixelHeight, 1)) - 1.0f);
  const float tanHalf = std::tan(glm::radians(usableFieldOfView(*this)) * 0.5f);
  const float nearPlane = usableNearPlane(*this);
  // The point on the near plane in camera space (+z forward), then into the world.
  const glm::vec3 local(ndc.x * tanHalf * aspect() * nearPlane, ndc.y * tanHalf * nearPlane, nearPlane);
  const glm::vec3 origin = glm::vec3(cameraToWorld * glm::vec4(local, 1.0f));
  Ray ray;
  ray.origin = origin;
  ray.direction = glm::normalize(origin - position());
  return ray;
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 worldPoint) const {
  const glm::vec4 eye = worldToCameraMatrix() * glm::vec4(worldPoint, 1.0f);
  const glm::vec4 clip = projectionMatrix() * eye;
  // A point level with the eye has w = 0, and the tiny substitute yields huge coordinates instead
  // of a division by zero. Behind the camera w and the returned z are negative and x and y come
  // out mirrored, so check z first.
  const float w = clip.w != 0.0f ? clip.w : 1e-6f;
  return {(clip.x / w + 1.0f) * 0.5f * static_cast<float>(pixelWidth),
          (clip.y / w + 1.0f) * 0.5f * static_cast<float>(pixelHeight), -eye.z};
}

}  // namespace cw

/*
 * Copies the camera data and places the copy by the object's transform; without an object the
 * stored cameraToWorld stands.
 */
#include "platform/render/camera_component.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/transform.hpp"

namespace cw {

Camera CameraComponent::placed() const {
  Camera out = camera;
  if (gameObject()) {
    out.cameraToWorld = glm::translate(glm::mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
  }
  return out;
}

}  // namespace cw

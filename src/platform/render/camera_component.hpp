#pragma once
// A camera on a scene object: the Camera data placed by the object's transform. The render
// system draws through the enabled camera on the active object named "Main Camera", else the
// first enabled one, and keeps every camera's screen size equal to the window's.
#include "platform/component.hpp"
#include "platform/render/camera.hpp"

namespace cw {

class CameraComponent : public Component {
 public:
  Camera camera;

  // The camera data with cameraToWorld taken from the transform (position and rotation).
  Camera placed() const;
  Ray ScreenPointToRay(glm::vec2 screenPoint) const { return placed().ScreenPointToRay(screenPoint); }
  glm::vec3 WorldToScreenPoint(glm::vec3 worldPoint) const { return placed().WorldToScreenPoint(worldPoint); }
  int pixelWidth() const { return camera.pixelWidth; }
  int pixelHeight() const { return camera.pixelHeight; }
};

}  // namespace cw

#pragma once
// A perspective camera as data. The world is y up with the camera looking along its local +z
// (x right), like the voxel face order; the view matrix mirrors z into the usual GL eye space.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace cw {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Camera {
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  int pixelWidth = 1280;
  int pixelHeight = 720;
  glm::vec4 backgroundColor{0.53f, 0.75f, 0.92f, 1.0f};
  // The camera's world transform (position and rotation, no scale).
  glm::mat4 cameraToWorld{1.0f};

  float aspect() const;
  glm::mat4 projectionMatrix() const;
  glm::mat4 worldToCameraMatrix() const;
  glm::vec3 position() const { return glm::vec3(cameraToWorld[3]); }
  // A ray from the near plane through a pixel; (0, 0) is the bottom-left corner of the screen.
  Ray ScreenPointToRay(glm::vec2 screenPoint) const;
  // The pixel a world point lands on (z: distance along the view); inverse of ScreenPointToRay.
  glm::vec3 WorldToScreenPoint(glm::vec3 worldPoint) const;
};

}  // namespace cw

/*
 * Checks how Camera maps between pixels, rays and depth for an 800 by 600 view. cameraAt builds a
 * camera from a position and a yaw, and the tests compare its rays, screen points or clip depths
 * with known values or with the inverse call. At yaw 0 the camera looks along +z, and pixel (400,
 * 300) is the centre.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include "platform/render/camera.hpp"

namespace cw {
namespace {

Camera cameraAt(glm::vec3 position, float yawDegrees) {
  Camera camera;
  camera.pixelWidth = 800;
  camera.pixelHeight = 600;
  // glm multiplies on the right, so the yaw applies first and the translation last: turning never
  // moves the camera. A yaw of 90 takes +z to +x.
  camera.cameraToWorld = glm::rotate(glm::translate(glm::mat4(1.0f), position), glm::radians(yawDegrees), glm::vec3(0, 1, 0));
  return camera;
}

void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
  EXPECT_LT(glm::distance(actual, expected), tolerance) << actual.x << ", " << actual.y << ", " << actual.z;
}

TEST(CameraTest, CentreRayLooksAlongTheTransformsForwardFromTheNearPlane) {
  struct Case {
    float yaw;
    glm::vec3 forward;
  };
  for (const auto& c : {Case{0, {0, 0, 1}}, Case{90, {1, 0, 0}}, Case{180, {0, 0, -1}}}) {
    const Camera camera = cameraAt({5, 2, 3}, c.yaw);
    const Ray ray = camera.ScreenPointToRay({400, 300});
    expectNear(ray.direction, c.forward);
    expectNear(ray.origin, glm::vec3(5, 2, 3) + c.forward * camera.nearClipPlane);
  }
}

TEST(CameraTest, ScreenEdgesMatchTheFieldOfViewAndHandedness) {
  const Camera camera = cameraAt({0, 0, 0}, 0);
  const Ray top = camera.ScreenPointToRay({400, 600});
  // The top edge lies half the vertical field of view from the centre, so 30 degrees means a 60
  // degree view.
  EXPECT_NEAR(glm::degrees(std::acos(glm::dot(top.direction, glm::vec3(0, 0, 1)))), 30.0f, 1e-3f);
  EXPECT_GT(top.direction.y, 0.0f);
  // x grows to the right of the screen, y upwards: (0, 0) is the bottom-left corner.
  const Ray bottomLeft = camera.ScreenPointToRay({0, 0});
  EXPECT_LT(bottomLeft.direction.x, 0.0f);
  EXPECT_LT(bottomLeft.direction.y, 0.0f);
}

TEST(CameraTest, WorldToScreenPointInvertsScreenPointToRay) {
  const Camera camera = cameraAt({1, 4, -2}, 35);
  for (const glm::vec2 pixel : {glm::vec2(0, 0), glm::vec2(800, 600), glm::vec2(123, 456), glm::vec2(400, 300)}) {
    const Ray ray = camera.ScreenPointToRay(pixel);
    const glm::vec3 back = camera.WorldToScreenPoint(ray.GetPoint(10.0f));
    EXPECT_NEAR(back.x, pixel.x, 1e-2f);
    EXPECT_NEAR(back.y, pixel.y, 1e-2f);
    const glm::vec3 forward = glm::normalize(glm::vec3(camera.cameraToWorld[2]));
    // z is depth along the forward axis, not the 10 units along the ray: an oblique ray gains less
    // than 10, on top of the near plane's distance.
    EXPECT_NEAR(back.z, glm::dot(ray.GetPoint(10.0f) - camera.position(), forward), 1e-3f);
  }
}

TEST(CameraTest, ProjectionKeepsPointsInsideTheClipPlanesInDepthRange) {
  const Camera camera = cameraAt({0, 0, 0}, 0);
  const glm::mat4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
  const auto depth = [&](float z) {
    // The perspective divide; without it z would not fall in the -1 to 1 range checked below.
    const glm::vec4 clip = viewProjection * glm::vec4(0, 0, z, 1);
    return clip.z / clip.w;
  };
  EXPECT_NEAR(depth(camera.nearClipPlane), -1.0f, 1e-4f);
  EXPECT_NEAR(depth(camera.farClipPlane), 1.0f, 1e-4f);
  EXPECT_LT(depth(5.0f), depth(50.0f));
}

}  // namespace
}  // namespace cw

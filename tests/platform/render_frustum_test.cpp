#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include "platform/render/frustum.hpp"

namespace cw {
namespace {

// At the origin looking along +z, 60 degrees high, 4:3, drawing from 0.3 to 100 units.
Camera testCamera() {
  Camera camera;
  camera.pixelWidth = 800;
  camera.pixelHeight = 600;
  camera.farClipPlane = 100.0f;
  return camera;
}

TEST(FrustumTest, KeepsWhatMayShowAndDropsWhatLiesWhollyOutside) {
  const Frustum view(testCamera());
  struct Case {
    const char* name;
    glm::vec3 centre;
    bool shows;
  };
  // Unit boxes; at 10 units' distance the view reaches 7.7 units to either side.
  for (const Case& c : {Case{"ahead", {0, 0, 10}, true},
                        Case{"behind", {0, 0, -10}, false},
                        Case{"far off to the right", {40, 0, 10}, false},
                        Case{"across the left edge", {-7.9f, 0, 10}, true},
                        Case{"across the right edge", {7.9f, 0, 10}, true},
                        Case{"past the left edge", {-9.0f, 0, 10}, false},
                        Case{"above the view", {0, 20, 10}, false},
                        Case{"across the near plane", {0, 0, 0.2f}, true},
                        Case{"past the far plane", {0, 0, 102}, false},
                        Case{"around the camera", {0, 0, 0}, true}}) {
    const glm::mat4 place = glm::translate(glm::mat4(1.0f), c.centre);
    EXPECT_EQ(view.MayShow(glm::vec3(-0.5f), glm::vec3(0.5f), place), c.shows) << c.name;
  }
}

TEST(FrustumTest, BoxesArePlacedByTheirMatrixAndTheCameraByItsTransform) {
  // A chunk-sized box whose corner sits behind the camera but which reaches in front of it.
  const Frustum view(testCamera());
  EXPECT_TRUE(view.MayShow({0, 0, 0}, {10, 126, 10}, glm::translate(glm::mat4(1.0f), glm::vec3(-5, -60, -5))));
  // Turned half round, the camera sees what was behind it.
  Camera turned = testCamera();
  turned.cameraToWorld = glm::rotate(glm::mat4(1.0f), glm::radians(180.0f), glm::vec3(0, 1, 0));
  const glm::mat4 behind = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -10));
  EXPECT_TRUE(Frustum(turned).MayShow(glm::vec3(-0.5f), glm::vec3(0.5f), behind));
  EXPECT_FALSE(view.MayShow(glm::vec3(-0.5f), glm::vec3(0.5f), behind));
  // A long thin box turned by its matrix so that it reaches into the view from the side.
  const glm::mat4 swung = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(15, 0, 10)), glm::radians(90.0f),
                                      glm::vec3(0, 1, 0));
  EXPECT_TRUE(view.MayShow({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 8.0f}, glm::rotate(swung, glm::radians(180.0f), glm::vec3(0, 1, 0))));
}

}  // namespace
}  // namespace cw

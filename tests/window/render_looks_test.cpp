// The sky, fog, blob shadows and point lights as the device draws them, against the CPU twins
// in atmosphere.hpp, lighting.hpp, blob_shadow.hpp and point_light.hpp.
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/render/atmosphere.hpp"
#include "platform/render/lighting.hpp"
#include "window_fixture.hpp"

namespace cw::testing {
namespace {

using RenderLooksTest = WindowTest;

void expectColourNear(glm::ivec4 actual, glm::vec3 expected01, int tolerance, const std::string& what) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(actual[c], expected01[c] * 255.0f, tolerance) << what << " channel " << c;
}

// Unit top faces of blocks at y = 0 over [0, size) x [0, size), lit, white.
std::shared_ptr<Mesh> floorOfFaces(int size) {
  std::vector<glm::vec3> vertices;
  std::vector<int> triangles;
  for (int x = 0; x < size; ++x) {
    for (int z = 0; z < size; ++z) {
      // Taken before the four corners are added, this is the index of the tile's first vertex.
      // Tiles share no vertices: the second tile's triangles start at 4.
      const int base = static_cast<int>(vertices.size());
      const glm::vec3 at(static_cast<float>(x), 0.0f, static_cast<float>(z));
      for (glm::vec3 corner : {glm::vec3(0, 0, 0), glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), glm::vec3(1, 0, 1)}) {
        vertices.push_back(at + corner);
      }
      // The order winds upwards: (0,0,1) x (1,0,0) = (0,1,0). RecalculateNormals depends on it for
      // normals that point up.
      for (int t : {0, 1, 2, 2, 1, 3}) triangles.push_back(base + t);
    }
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(vertices);
  mesh->SetTriangles(triangles, 0);
  // Without normals the floor would be drawn unlit, and the FaceBrightness comparisons would not
  // apply.
  mesh->RecalculateNormals();
  return mesh;
}

std::shared_ptr<Material> white() { return std::make_shared<Material>(); }

// Image rows count from the top and screen points from the bottom, hence the flip; the half steps
// aim at pixel centres. In an image 180 high, row 0 becomes 179.5. The scale covers an image read
// back smaller than the camera's pixel size.
glm::vec3 rayAt(const Camera& camera, const Image& image, int x, int yFromTop) {
  const float scale = static_cast<float>(camera.pixelWidth) / static_cast<float>(image.width);
  return camera.ScreenPointToRay({(x + 0.5f) * scale, (image.height - yFromTop - 0.5f) * scale}).direction;
}

TEST_F(RenderLooksTest, TheSkyShowsItsGradientAndTheSunWhereNothingIsDrawn) {
  RenderFrame frame = frameLookingAt({0, 0, 0}, {0, 0.2f, 1});
  frame.sky.enabled = true;
  const glm::vec3 sun = glm::normalize(glm::vec3(0.15f, 0.25f, 1.0f));
  // The light's direction is the way the light travels, so the sun stands opposite to it.
  frame.light.direction = -sun;
  device().Draw(frame);
  const Image image = device().ReadFrame();
  // The camera is at the origin, so every point along the sun's direction projects to the same
  // pixel and the distance of 100 is arbitrary.
  const glm::vec3 sunPoint = frame.camera.WorldToScreenPoint(sun * 100.0f);
  expectColourNear(PixelAtScreenPoint(image, sunPoint), frame.sky.sunColor, 3, "sun");
  for (int y : {0, image.height / 4, image.height / 2, image.height - 1}) {
    for (int x : {0, image.width - 1}) {
      expectColourNear(PixelAt(image, x, y), SkyColor(frame.sky, rayAt(frame.camera, image, x, y), sun, true), 3,
                       "sky at " + std::to_string(x) + ", " + std::to_string(y));
    }
  }
  // Up the middle the sky darkens towards the zenith.
  EXPECT_LT(PixelAt(image, image.width / 2, 0).r, PixelAt(image, image.width / 2, image.height - 1).r - 20);
}

TEST_F(RenderLooksTest, FogFadesFarGroundIntoTheSkyBehindItWithoutAnEdge) {
  // The eye looks level from a height of 1.6, which puts the horizon at the middle of the picture.
  RenderFrame frame = frameLookingAt({20, 1.6f, 0}, {20, 1.6f, 10});
  frame.sky.enabled = true;
  frame.fog = {true, 5.0f, 12.0f};
  frame.items.push_back({floorOfFaces(40), glm::mat4(1.0f), {white()}});
  device().Draw(frame);
  const Image image = device().ReadFrame();
  const glm::vec3 sun = -glm::normalize(frame.light.direction);
  const int x = image.width / 2;
  // Starting just below the middle keeps ray.y negative, so the division below never meets zero.
  for (int y = image.height / 2 + 1; y < image.height; ++y) {
    const glm::vec3 ray = rayAt(frame.camera, image, x, y);
    // The ray drops 1.6 after 1.6 / -ray.y units, and its horizontal length turns that into
    // distance over the ground. With ray.y = -0.1 that is 16 * 0.995, about 15.9, well past the
    // fog's end at 12.
    const float across = 1.6f / -ray.y * glm::length(glm::vec2(ray.x, ray.z));
    const glm::ivec4 pixel = PixelAt(image, x, y);
    // The half-unit margins around the fog's 5 to 12 leave out rows at its limits. Rows in between
    // are held only to the smoothness check. The sky colour is taken without the sun here, unlike
    // in the sky test.
    if (across > 12.5f) expectColourNear(pixel, SkyColor(frame.sky, ray, sun, false), 4, "fogged ground");
    if (across < 4.5f) expectColourNear(pixel, FaceBrightness({0, 1, 0}, frame.light), 3, "clear ground");
    // Row by row the ground turns into the sky smoothly: no line where the floor ends.
    const glm::ivec4 above = PixelAt(image, x, y - 1);
    for (int c = 0; c < 3; ++c) EXPECT_LE(std::abs(pixel[c] - above[c]), 12) << "row " << y;
  }
}

TEST_F(RenderLooksTest, ABlobShadowDarkensTheGroundBelowTheFootAndNothingElse) {
  RenderFrame frame = frameLookingAt({4.5f, 8.0f, 3.0f}, {4.5f, 0.0f, 4.5f});
  frame.items.push_back({floorOfFaces(10), glm::mat4(1.0f), {white()}});
  frame.shadowCount = 1;
  frame.shadows[0] = {{4.5f, 1.0f, 4.5f}, 0.6f, 0.5f, 4.0f, 0.0f};
  device().Draw(frame);
  const Image image = device().ReadFrame();
  // One channel stands for all three, which holds as long as the lit ground is grey.
  const float lit = FaceBrightness({0, 1, 0}, frame.light).g;
  const glm::ivec4 under = PixelAtScreenPoint(image, frame.camera.WorldToScreenPoint({4.5f, 0.0f, 4.5f}));
  // One unit below the foot: half opacity, faded by a quarter of its fade height.
  expectColourNear(under, glm::vec3(lit * (1.0f - 0.5f * 0.75f)), 3, "under the foot");
  // This point is 5.3 - 4.5 = 0.8 from the shadow's centre, outside its 0.6.
  const glm::ivec4 beside = PixelAtScreenPoint(image, frame.camera.WorldToScreenPoint({5.3f, 0.0f, 4.5f}));
  expectColourNear(beside, glm::vec3(lit), 2, "beyond the blob");

  // A foot below the ground casts nothing up onto it.
  frame.shadows[0].foot.y = -1.0f;
  // Only the foot's height has changed, so the same ground point must return to its full
  // brightness.
  device().Draw(frame);
  expectColourNear(PixelAtScreenPoint(device().ReadFrame(), frame.camera.WorldToScreenPoint({4.5f, 0.0f, 4.5f})),
                   glm::vec3(lit), 2, "above the foot");
}

TEST_F(RenderLooksTest, APointLightWarmsTheGroundWithinItsRange) {
  RenderFrame frame = frameLookingAt({4.5f, 8.0f, 3.0f}, {4.5f, 0.0f, 4.5f});
  frame.items.push_back({floorOfFaces(10), glm::mat4(1.0f), {white()}});
  frame.pointLightCount = 1;
  frame.pointLights[0] = {{4.5f, 1.0f, 4.5f}, {0.4f, 0.2f, 0.0f}, 3.0f};
  device().Draw(frame);
  const Image image = device().ReadFrame();
  const glm::vec3 lit = FaceBrightness({0, 1, 0}, frame.light);
  // Straight below at a third of its range: (1 - 1/9)² of its colour, facing it fully.
  const float near = (1.0f - 1.0f / 9.0f) * (1.0f - 1.0f / 9.0f);
  // The factor is 64/81, about 0.79, which adds roughly 0.32 red and 0.16 green. The sum is capped
  // at 1 because a pixel cannot show more.
  const glm::vec3 warmed = glm::min(lit + glm::vec3(0.4f, 0.2f, 0.0f) * near, glm::vec3(1.0f));
  expectColourNear(PixelAtScreenPoint(image, frame.camera.WorldToScreenPoint({4.5f, 0.0f, 4.5f})), warmed, 3, "below");
  // This point is still on the floor but sqrt(16 + 1 + 16), about 5.7, from the light, beyond its
  // range of 3.
  expectColourNear(PixelAtScreenPoint(image, frame.camera.WorldToScreenPoint({8.5f, 0.0f, 8.5f})), lit, 2, "out of range");
}

}  // namespace
}  // namespace cw::testing

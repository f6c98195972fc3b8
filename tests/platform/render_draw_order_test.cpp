/*
 * Checks what is drawn and how brightly, without a graphics backend. PlanDrawCalls turns a frame's
 * items into an ordered list of calls, one per drawable sub-mesh, and NullRenderDevice keeps the
 * list of the last frame along with running totals. The other tests cover FaceBrightness for the
 * six axis directions and the switch between quality presets.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/log.hpp"
#include "platform/render/lighting.hpp"
#include "platform/render/null_render_device.hpp"
#include "platform/render/quality_settings.hpp"

namespace cw {
namespace {

// One triangle in each of three sub-meshes, as a chunk carries them (opaque, glass, lava).
std::shared_ptr<Mesh> threePartMesh() {
  // The vertices and the sub-mesh count go in first, because SetTriangles checks its indices and
  // sub-mesh number against them.
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  mesh->SetSubMeshCount(3);
  for (int s = 0; s < 3; ++s) mesh->SetTriangles({0, 1, 2}, s);
  return mesh;
}

DrawItem itemAt(std::shared_ptr<Mesh> mesh, float z, std::vector<std::shared_ptr<Material>> materials) {
  return {std::move(mesh), glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, z)), std::move(materials)};
}

TEST(DrawOrderTest, OpaqueFirstThenTransparentFarthestFirst) {
  auto opaque = std::make_shared<Material>();
  auto glass = std::make_shared<Material>();
  glass->transparent = true;
  auto lava = std::make_shared<Material>();
  const auto mesh = threePartMesh();
  RenderFrame frame;
  frame.items = {itemAt(mesh, 5, {opaque, glass, lava}), itemAt(mesh, 20, {opaque, glass, lava}),
                 itemAt(mesh, 10, {opaque, glass, lava})};
  const auto calls = PlanDrawCalls(frame);
  ASSERT_EQ(calls.size(), 9u);
  // Opaque calls keep item order, sub-meshes 0 and 2 of each; the glass of sub-mesh 1 then goes by
  // distance: item 1 at 20, item 2 at 10, item 0 at 5.
  const int expectedItem[9] = {0, 0, 1, 1, 2, 2, 1, 2, 0};
  const int expectedSubMesh[9] = {0, 2, 0, 2, 0, 2, 1, 1, 1};
  for (std::size_t i = 0; i < calls.size(); ++i) {
    // A call points into frame.items, so the subtraction yields the item's index, and the frame
    // must outlive the calls.
    EXPECT_EQ(calls[i].item - frame.items.data(), expectedItem[i]) << i;
    EXPECT_EQ(calls[i].subMesh, expectedSubMesh[i]) << i;
  }
}

TEST(DrawOrderTest, SubMeshesWithoutMaterialOrTrianglesAreSkipped) {
  auto material = std::make_shared<Material>();
  auto mesh = threePartMesh();
  mesh->SetTriangles({}, 2);
  auto broken = threePartMesh();
  // The stored triangles now refer to vertices 1 and 2, which are gone, so none of this mesh may
  // be drawn.
  broken->SetVertices({{0, 0, 0}});
  RenderFrame frame;
  frame.items = {itemAt(mesh, 1, {material, nullptr, material}),  // 1: no material, 2: empty
                 itemAt(mesh, 1, {material}),                      // fewer materials than sub-meshes
                 itemAt(nullptr, 1, {material}), itemAt(broken, 1, {material, material, material})};
  NullRenderDevice device;
  device.Draw(frame);
  device.Draw(frame);
  ASSERT_EQ(device.lastCalls.size(), 2u);
  EXPECT_EQ(device.lastCalls[0].subMesh, 0);
  EXPECT_EQ(device.lastCalls[1].subMesh, 0);
  EXPECT_EQ(device.framesDrawn, 2);
  // Two calls in each of two frames: the totals accumulate, while lastCalls holds one frame only.
  EXPECT_EQ(device.drawCallsTotal, 4u);
  EXPECT_EQ(device.trianglesTotal, 4u);
}

TEST(LightingTest, EveryFaceDirectionGetsItsOwnBrightness) {
  const DirectionalLight light;
  // Brightest first: top, front, right, back, left, bottom.
  const glm::vec3 order[6] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}, {0, -1, 0}};
  for (int i = 0; i + 1 < 6; ++i) {
    EXPECT_GT(FaceBrightness(order[i], light).g, FaceBrightness(order[i + 1], light).g + 0.03f) << i;
  }
  EXPECT_LE(FaceBrightness({0, 1, 0}, light).g, 1.0f);
  // A face turned away from the sun keeps its own ambient share, tinted by the ambient colour.
  DirectionalLight tinted = light;
  tinted.ambientColor = {0.5f, 1.0f, 1.0f};
  // Entry 4 of faceAmbient belongs to -x. Halving red in the ambient colour halves only red, and
  // the match shows that the sun adds nothing to this face.
  EXPECT_FLOAT_EQ(FaceBrightness({-1, 0, 0}, tinted).r, 0.5f * light.faceAmbient[4]);
  EXPECT_FLOAT_EQ(FaceBrightness({-1, 0, 0}, tinted).g, light.faceAmbient[4]);
  EXPECT_EQ(FaceBrightness({0, 0, 0}, light), glm::vec3(1.0f));
}

TEST(QualitySettingsTest, DefaultIsHighAndMultisamplingWaitsForAnExpensiveApply) {
  QualitySettings quality;
  EXPECT_EQ(quality.names(), (std::vector<std::string>{"Low", "Medium", "High", "Ultra"}));
  EXPECT_EQ(quality.GetQualityLevel(), 2);
  const int highSamples = quality.msaaSamples();
  // Passing false changes the level and its resolution scale at once but holds back the sample
  // count until a call that passes true.
  quality.SetQualityLevel(0, false);
  EXPECT_EQ(quality.GetQualityLevel(), 0);
  EXPECT_EQ(quality.resolutionScale(), quality.levels()[0].resolutionScale);
  EXPECT_EQ(quality.msaaSamples(), highSamples);
  quality.SetQualityLevel(3, true);
  EXPECT_EQ(quality.msaaSamples(), quality.levels()[3].msaaSamples);
  LogCapture log;
  for (int bad : {-1, 4}) quality.SetQualityLevel(bad, true);
  EXPECT_EQ(quality.GetQualityLevel(), 3);
  EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
}  // namespace cw

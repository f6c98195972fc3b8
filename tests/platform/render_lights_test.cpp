/*
 * Checks which lights and blob shadows reach a frame, and the functions that shade with them. The
 * fixture installs a NullRenderDevice into a real engine with one camera at the origin; a test
 * places objects, calls Step, and reads what the device was handed for that frame. The tests
 * outside the fixture need no engine: they call the sky, fog, reach and atlas functions directly.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine.hpp"
#include "platform/render/atmosphere.hpp"
#include "platform/render/blob_shadow.hpp"
#include "platform/render/camera_component.hpp"
#include "platform/render/frame_lights.hpp"
#include "platform/render/null_render_device.hpp"
#include "platform/render/point_light.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/texture.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

class RenderLightsTest : public ::testing::Test {
 protected:
  RenderLightsTest() : engine_(EngineConfig{dir_.path(), dir_.path()}) {
    auto device = std::make_unique<NullRenderDevice>();
    // The raw pointer is taken before the move, since ownership passes to the render system; it is
    // valid only as long as the system keeps this device.
    device_ = device.get();
    system_ = &RenderSystem::Install(engine_, std::move(device));
    engine_.CreateObject("Main Camera")->AddComponent<CameraComponent>();
  }

  PointLight* lightAt(glm::vec3 position, float range = 4.0f) {
    GameObject* object = engine_.CreateObject("Lamp");
    object->transform().SetPosition(position);
    auto* light = object->AddComponent<PointLight>();
    light->range = range;
    return light;
  }

  // dir_ comes before engine_ because its path is read while the engine is constructed; on
  // destruction the engine then goes first.
  test::TempDir dir_;
  Engine engine_;
  NullRenderDevice* device_ = nullptr;
  RenderSystem* system_ = nullptr;
};

TEST_F(RenderLightsTest, TheNearestEnabledLightsUpToThePresetsAllowance) {
  // Created out of order; the camera stands at the origin.
  for (float x : {5.0f, 1.0f, 4.0f, 2.0f, 6.0f, 3.0f}) lightAt({x, 0, 0});
  lightAt({0.5f, 0, 0})->SetEnabled(false);
  lightAt({0, 0.5f, 0})->gameObject()->SetActive(false);
  // A lamp whose light cannot reach into the unfogged world.
  lightAt({-40, 0, 0}, 4.0f);
  // The lamp at -40 reaches 4 units, so its light ends 36 from the camera, past the fog's end at
  // 20, and it takes no slot.
  system_->fog = {true, 10.0f, 20.0f};

  system_->maxPointLights = 3;
  engine_.Step(0.02f);
  ASSERT_EQ(device_->lastPointLightCount, 3);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(device_->lastPointLights[static_cast<std::size_t>(i)].position.x, i + 1.0f);

  system_->maxPointLights = 100;  // more than a frame carries
  engine_.Step(0.02f);
  // Six of the nine lamps qualify: the disabled, the inactive and the fogged one are left out.
  EXPECT_EQ(device_->lastPointLightCount, 6);

  system_->maxPointLights = 0;  // the low presets draw none
  engine_.Step(0.02f);
  EXPECT_EQ(device_->lastPointLightCount, 0);
}

TEST_F(RenderLightsTest, ALightsColourCarriesItsIntensityAndItsCentreFollowsTheObject) {
  PointLight* light = lightAt({2, 0, 0});
  light->center = {0, 2.5f, 0};
  light->color = {1.0f, 0.5f, 0.25f};
  light->intensity = 2.0f;
  light->transform().SetLocalScale(glm::vec3(2.0f));
  system_->maxPointLights = 4;
  engine_.Step(0.02f);
  ASSERT_EQ(device_->lastPointLightCount, 1);
  // The centre is in object space: the scale of 2 turns 2.5 into 5 before the position is added.
  // Colour is multiplied by intensity and may pass 1.
  EXPECT_EQ(device_->lastPointLights[0].position, glm::vec3(2, 5, 0));
  EXPECT_EQ(device_->lastPointLights[0].color, glm::vec3(2.0f, 1.0f, 0.5f));
}

TEST_F(RenderLightsTest, ShadowsSitAtTheirFeetNearestFirst) {
  for (float z : {9.0f, 3.0f, 7.0f, 1.0f, 5.0f}) {
    GameObject* character = engine_.CreateObject("Character");
    character->transform().SetPosition({0, 10, z});
    auto* shadow = character->AddComponent<BlobShadow>();
    shadow->foot = {0, -1, 0};
    shadow->radius = z;
  }
  engine_.Step(0.02f);
  // Holds only while MAX_SHADOW_BLOBS is at most five, the number of characters made above.
  ASSERT_EQ(device_->lastShadowCount, MAX_SHADOW_BLOBS);
  for (int i = 0; i < MAX_SHADOW_BLOBS; ++i) {
    const ShadowBlobData& s = device_->lastShadows[static_cast<std::size_t>(i)];
    // Slot i holds the character at z = 2i + 1, from the sorted 1, 3, 5 and so on; the foot is one
    // below the object's height of 10.
    EXPECT_EQ(s.foot, glm::vec3(0, 9, 2 * i + 1.0f));
    EXPECT_FLOAT_EQ(s.radius, 2 * i + 1.0f);
  }
}

TEST(AtmosphereTest, SkyRunsFromTheHorizonUpToTheZenithAndFogFadesInSmoothly) {
  Sky sky;
  const glm::vec3 sun = glm::normalize(glm::vec3(0, 0.3f, -1));
  sky.glow = 0.0f;
  EXPECT_EQ(SkyColor(sky, {0, 1, 0}, sun, true), sky.zenithColor);
  EXPECT_EQ(SkyColor(sky, {1, 0, 0}, sun, true), sky.horizonColor);
  EXPECT_EQ(SkyColor(sky, {0, -1, 0}, sun, true), sky.groundColor);
  EXPECT_EQ(SkyColor(sky, sun, sun, true), sky.sunColor);
  EXPECT_NE(SkyColor(sky, sun, sun, false), sky.sunColor);

  const Fog fog{true, 10.0f, 20.0f};
  EXPECT_EQ(FogFactor(fog, 5.0f), 0.0f);
  EXPECT_FLOAT_EQ(FogFactor(fog, 15.0f), 0.5f);
  EXPECT_EQ(FogFactor(fog, 20.0f), 1.0f);
  EXPECT_EQ(FogFactor(Fog{false, 10.0f, 20.0f}, 50.0f), 0.0f);
}

TEST_F(RenderLightsTest, LightsLeaveWithTheirObjectAndComeBackWithIt) {
  PointLight* light = lightAt({1, 0, 0});
  system_->maxPointLights = 4;
  light->gameObject()->SetActive(false);
  engine_.Step(0.02f);
  EXPECT_EQ(device_->lastPointLightCount, 0);
  light->gameObject()->SetActive(true);
  engine_.Step(0.02f);
  EXPECT_EQ(device_->lastPointLightCount, 1);
  // light goes with its object here and must not be used below.
  engine_.DestroyImmediate(light->gameObject());
  engine_.Step(0.02f);
  EXPECT_EQ(device_->lastPointLightCount, 0);
}

// Only the items a light reaches, or a shadow falls on, are drawn with the dearer shader.
TEST(FrameLightsTest, ItemsAreTouchedOnlyWithinReach) {
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({{0, 0, 0}, {10, 1, 10}});  // a chunk-sized slab of ground, y 0..1
  RenderFrame frame;
  frame.pointLightCount = 1;
  frame.pointLights[0] = {{15, 2, 5}, {1, 1, 1}, 4.0f};
  frame.shadowCount = 1;
  frame.shadows[0] = {{12, 4, 5}, 0.5f, 0.5f, 8.0f, 0.0f};
  struct Case {
    glm::vec3 at;
    bool lit;
    bool shadowed;
  };
  // The slab spans 10 units from c.at. At x 0 it ends 5 short of the light, beyond its range of 4.
  // At x 1.3 the gap is 3.7 across and 1 up, about 3.83, so it is lit, but it stays 0.7 from the
  // centre of a shadow with radius 0.5. At y 7 it lies above the shadow's foot, and at y -20 its
  // top is 23 below it.
  for (const Case& c : {Case{{0, 0, 0}, false, false}, Case{{6, 0, 0}, true, true}, Case{{1.3f, 0, 0}, true, false},
                        Case{{6, 7, 0}, false, false}, Case{{6, -20, 0}, false, false}}) {
    const DrawItem item{mesh, glm::translate(glm::mat4(1.0f), c.at), {}};
    EXPECT_EQ(TouchedByPointLight(item, frame), c.lit) << c.at.x << " " << c.at.y;
    EXPECT_EQ(TouchedByShadow(item, frame), c.shadowed) << c.at.x << " " << c.at.y;
  }
  frame.pointLightCount = 0;
  frame.shadowCount = 0;
  const DrawItem near{mesh, glm::translate(glm::mat4(1.0f), glm::vec3(6, 0, 0)), {}};
  EXPECT_FALSE(TouchedByPointLight(near, frame));
  EXPECT_FALSE(TouchedByShadow(near, frame));
}

// Each tile of an atlas becomes a layer of its own pixels only, which is what keeps a block face
// from showing its neighbours at any distance.
TEST(AtlasTilesTest, EachLayerHoldsOneTileOnly) {
  Texture atlas(4, 4);
  std::vector<std::uint8_t> pixels(64);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      // Tiles are numbered row by row: pixel (3, 1) is in tile 1, pixel (2, 3) in tile 3.
      const auto tile = static_cast<std::uint8_t>((y / 2) * 2 + x / 2);
      for (int c = 0; c < 4; ++c) pixels[static_cast<std::size_t>((y * 4 + x) * 4 + c)] = tile;
    }
  }
  atlas.SetPixels(pixels);
  const std::vector<std::uint8_t> layers = SplitIntoTiles(atlas, 2);
  ASSERT_EQ(layers.size(), pixels.size());
  // A 2 by 2 tile of four-byte pixels fills 16 bytes, so each run of 16 must hold one tile number.
  for (std::size_t i = 0; i < layers.size(); ++i) EXPECT_EQ(layers[i], i / 16) << "byte " << i;
  // Three does not divide 4, and the next atlas is not square; both give an empty result instead
  // of partial tiles.
  EXPECT_TRUE(SplitIntoTiles(atlas, 3).empty());
  EXPECT_TRUE(SplitIntoTiles(Texture(4, 2), 2).empty());
}

}  // namespace
}  // namespace cw

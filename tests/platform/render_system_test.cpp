/*
 * Follows a frame from the objects in the engine to the device that draws it. Step makes the
 * render system pick a camera, size the cameras to the device, gather the visible renderers and
 * hand one RenderFrame to the installed device, whose record the tests read afterwards. Changes to
 * the scene must therefore come before Step, and the fields named last describe only the latest
 * frame.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/null_render_device.hpp"
#include "platform/render/render_system.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

class RenderSystemTest : public ::testing::Test {
 protected:
  RenderSystemTest() : engine_(EngineConfig{dir_.path(), dir_.path()}) {
    auto device = std::make_unique<NullRenderDevice>();
    device->size = {640, 480};
    device_ = device.get();
    system_ = &RenderSystem::Install(engine_, std::move(device));
    mesh_->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    mesh_->SetTriangles({0, 1, 2}, 0);
  }

  GameObject* drawable(const std::string& name, GameObject* parent = nullptr) {
    GameObject* object = engine_.CreateObject(name, parent);
    // All drawables share one mesh and one material, so only their matrices tell the calls apart.
    object->AddComponent<MeshFilter>()->mesh = mesh_;
    object->AddComponent<MeshRenderer>()->materials = {material_};
    return object;
  }

  CameraComponent* camera(const std::string& name) {
    return engine_.CreateObject(name)->AddComponent<CameraComponent>();
  }

  test::TempDir dir_;
  Engine engine_;
  NullRenderDevice* device_ = nullptr;
  RenderSystem* system_ = nullptr;
  std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
  std::shared_ptr<Material> material_ = std::make_shared<Material>();
};

TEST_F(RenderSystemTest, DrawsEveryVisibleRendererWithItsWorldMatrix) {
  // The camera looks along +z from 20 units back, so even objects left at the origin are in view:
  // they are missing from the calls because of their state, not their place.
  camera("Main Camera")->transform().SetPosition({10, 0, -20});
  GameObject* parent = drawable("parent");
  parent->transform().SetPosition({10, 0, 0});
  GameObject* child = drawable("child", parent);
  child->transform().SetLocalPosition({0, 5, 0});
  drawable("hidden")->SetActive(false);
  drawable("disabled")->GetComponent<MeshRenderer>()->SetEnabled(false);
  drawable("no mesh")->GetComponent<MeshFilter>()->mesh.reset();
  engine_.CreateObject("no filter")->AddComponent<MeshRenderer>()->materials = {material_};
  drawable("behind the camera")->transform().SetPosition({10, 0, -40});

  engine_.Step(1.0f / 60.0f);
  ASSERT_EQ(device_->framesDrawn, 1);
  ASSERT_EQ(device_->lastCalls.size(), 2u);
  // Column 3 of the matrix is the world position; the child's is its parent's (10, 0, 0) plus its
  // local (0, 5, 0).
  EXPECT_EQ(glm::vec3(device_->lastCalls[0].localToWorld[3]), glm::vec3(10, 0, 0));
  EXPECT_EQ(glm::vec3(device_->lastCalls[1].localToWorld[3]), glm::vec3(10, 5, 0));
  EXPECT_EQ(device_->lastCalls[1].material, material_);
}

TEST_F(RenderSystemTest, PrefersTheEnabledMainCameraAndSizesEveryCamera) {
  // Created first, so the main camera below must win by its name and not by its order.
  CameraComponent* first = camera("Overview");
  first->transform().SetPosition({1, 2, 3});
  CameraComponent* main = camera("Main Camera");
  main->transform().SetPosition({7, 8, 9});
  main->transform().SetEulerAngles({0, 90, 0});

  engine_.Step(1.0f / 60.0f);
  EXPECT_EQ(device_->lastCamera.position(), glm::vec3(7, 8, 9));
  // The size comes from the device, and the camera that is not drawing gets it too, so its rays
  // use the right size.
  for (const CameraComponent* c : {first, main}) {
    EXPECT_EQ(c->pixelWidth(), 640);
    EXPECT_EQ(c->pixelHeight(), 480);
  }
  // The component's ray follows its object: turned 90 degrees, the centre looks along +x.
  const Ray ray = main->ScreenPointToRay({320, 240});
  EXPECT_LT(glm::distance(ray.direction, glm::vec3(1, 0, 0)), 1e-5f);

  main->SetEnabled(false);
  engine_.Step(1.0f / 60.0f);
  EXPECT_EQ(device_->lastCamera.position(), glm::vec3(1, 2, 3));

  first->gameObject()->SetActive(false);
  // Something to draw, so that the empty call list below is due to the missing camera.
  drawable("cube");
  engine_.Step(1.0f / 60.0f);
  // No camera left: the frame is still drawn, empty, so the screen gets cleared.
  EXPECT_EQ(device_->framesDrawn, 3);
  EXPECT_TRUE(device_->lastCalls.empty());
}

TEST_F(RenderSystemTest, OneListenerHowEverOftenTheSystemIsInstalledOrLookedUp) {
  auto replacement = std::make_unique<NullRenderDevice>();
  NullRenderDevice* second = replacement.get();
  // Installing again swaps the device but keeps the system; device_ no longer stands for the one
  // in use.
  EXPECT_EQ(&RenderSystem::Install(engine_, std::move(replacement)), system_);
  EXPECT_EQ(&RenderSystem::Of(engine_), system_);
  engine_.Step(1.0f / 60.0f);
  engine_.Step(1.0f / 60.0f);
  // Two steps, two frames: a second listener would have made it four.
  EXPECT_EQ(second->framesDrawn, 2);
}

TEST_F(RenderSystemTest, QualityAndFrameRateReachTheDevice) {
  class RecordingDevice : public NullRenderDevice {
   public:
    void Draw(const RenderFrame& frame) override {
      // Keeps the three values, then forwards the frame so the base class still does its own
      // counting.
      last = {frame.resolutionScale, frame.msaaSamples, frame.targetFrameRate};
      NullRenderDevice::Draw(frame);
    }
    std::tuple<float, int, int> last;
  };
  auto device = std::make_unique<RecordingDevice>();
  RecordingDevice* recording = device.get();
  RenderSystem::Install(engine_, std::move(device));
  // Passing true is needed for the sample count to change along with the level.
  system_->quality().SetQualityLevel(0, true);
  system_->quality().targetFrameRate = 60;
  engine_.Step(1.0f / 60.0f);
  const QualityLevel& low = system_->quality().levels()[0];
  EXPECT_EQ(recording->last, std::make_tuple(low.resolutionScale, low.msaaSamples, 60));
}

TEST(RenderSystemHeadlessTest, AnEngineWithoutBackendGetsTheNullDeviceAndNoTextures) {
  test::TempDir dir;
  Engine engine(EngineConfig{dir.path(), dir.path()});
  RenderSystem& system = RenderSystem::Of(engine);
  EXPECT_NE(dynamic_cast<NullRenderDevice*>(&system.device()), nullptr);
  LogCapture log;
  EXPECT_EQ(system.LoadTexture(Bytes{0x89, 'P', 'N', 'G'}), nullptr);
  EXPECT_EQ(system.LoadTexture(engine.assets(), "atlas"), nullptr);
  // Having no textures is normal without a backend, so null comes back with no log line, unlike a
  // failed decode.
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace cw

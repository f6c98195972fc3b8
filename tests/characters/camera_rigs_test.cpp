/*
 * Drives three camera components in a headless engine and compares the transforms they leave with
 * worked values. A test builds its own objects, attaches a component, runs frames with or without
 * scripted mouse input, and then reads the result. The components work while frames run, so
 * whatever they depend on, such as the orbit's target, is in place before that.
 */
#include <gtest/gtest.h>

#include <vector>

#include "characters/cam.hpp"
#include "characters/look_at_point_pos.hpp"
#include "characters/mouse_look_orbit.hpp"
#include "platform/headless_runner.hpp"
#include "platform/physics/rigidbody.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

class CameraRigsTest : public testing::Test {
 protected:
  CameraRigsTest() : runner(EngineConfig{dir.path(), DefaultAssetDirectory()}) {}
  Engine& engine() { return runner.engine(); }
  // The script holds as many copies of the input as frames are run, so an axis value applies once
  // per frame.
  void run(const InputFrame& input, int frames = 1) {
    runner.SetScript(ScriptedInput(std::vector<InputFrame>(static_cast<std::size_t>(frames), input)));
    runner.RunFrames(frames);
  }
  // Measures the single turn that takes a to b, so a difference about any axis shows up in one
  // number.
  static float angleBetween(glm::quat a, glm::quat b) { return glm::degrees(glm::angle(glm::inverse(a) * b)); }

  // Must stay above runner: members are built in this order, and the runner's configuration reads
  // dir.path().
  test::TempDir dir;
  HeadlessRunner runner;
};

// The axis value that moves the orbit's pitch by `degrees` with the default ySpeed.
float mouseYFor(float degrees) { return degrees / (120.0f * -0.02f); }

TEST_F(CameraRigsTest, OrbitWithoutTargetLeavesTheRotationAlone) {
  GameObject* cam = engine().CreateObject("Main Camera");
  const glm::quat start = QuaternionFromEuler(glm::vec3(10.0f, 30.0f, 0.0f));
  cam->transform().SetRotation(start);
  cam->AddComponent<MouseLookOrbit>();
  run(InputFrame{}.SetAxis("Mouse Y", mouseYFor(40.0f)), 3);
  EXPECT_LT(angleBetween(cam->transform().rotation(), start), 1e-3f);
}

TEST_F(CameraRigsTest, OrbitPitchStaysWithinItsLimitsAndKeepsTheYaw) {
  struct Case {
    float startPitch;
    float turn;
    float pitch;
  };
  // The expected pitch is start plus turn, limited to -20 to 80: 0 + 95 stops at 80, and -10 - 30
  // = -40 stops at -20.
  const std::vector<Case> cases = {
      {0.0f, 95.0f, 80.0f},
      {0.0f, 30.0f, 30.0f},
      {-10.0f, -30.0f, -20.0f},
      {-10.0f, 5.0f, -5.0f},  // a camera tipped up starts from its small negative pitch
  };
  for (const Case& c : cases) {
    GameObject* cam = engine().CreateObject("Main Camera");
    cam->transform().SetRotation(QuaternionFromEuler(glm::vec3(c.startPitch, 30.0f, 0.0f)));
    auto* orbit = cam->AddComponent<MouseLookOrbit>();
    orbit->target = engine().CreateObject("Target");
    run(InputFrame{}.SetAxis("Mouse Y", mouseYFor(c.turn)));
    EXPECT_NEAR(orbit->y, c.pitch, 1e-3f) << c.startPitch << " + " << c.turn;
    EXPECT_NEAR(orbit->x, 30.0f, 1e-3f);
    EXPECT_LT(angleBetween(cam->transform().rotation(), QuaternionFromEuler(glm::vec3(c.pitch, 30.0f, 0.0f))), 1e-2f);
    // Both objects go before the next case, so an earlier orbit does not react to the next case's
    // input.
    engine().DestroyImmediate(orbit->target);
    engine().DestroyImmediate(cam);
  }
}

TEST_F(CameraRigsTest, OrbitFreezesItsBodysRotation) {
  GameObject* cam = engine().CreateObject("Main Camera");
  auto* body = cam->AddComponent<Rigidbody>();
  body->useGravity = false;
  auto* orbit = cam->AddComponent<MouseLookOrbit>();
  runner.RunFrames(1);
  EXPECT_EQ(orbit->rb, body);
  EXPECT_TRUE(body->freezeRotation);
}

TEST_F(CameraRigsTest, CamTurnsOnlyWhileTheSecondaryButtonIsHeld) {
  GameObject* obj = engine().CreateObject("Turntable");
  obj->AddComponent<Cam>();
  run(InputFrame{}.SetAxis("Mouse X", 15.0f));
  EXPECT_NEAR(obj->transform().eulerAngles().y, 0.0f, 1e-3f);
  // Each held frame adds 15 degrees, so two make 30; the frame before, without the button, added
  // nothing.
  run(InputFrame{}.HoldMouseButton(1).SetAxis("Mouse X", 15.0f), 2);
  EXPECT_NEAR(obj->transform().eulerAngles().y, 30.0f, 1e-3f);
}

TEST_F(CameraRigsTest, LookAtPointStaysStraightAboveItsParent) {
  GameObject* body = engine().CreateObject("Player");
  body->transform().SetPosition(glm::vec3(5.0f, 2.0f, -1.0f));
  GameObject* point = engine().CreateObject("LookAtPoint", body);
  point->AddComponent<LookAtPointPos>()->posY = 1.6f;
  point->transform().SetLocalPosition(glm::vec3(0.4f, 3.0f, -2.0f));
  runner.RunFrames(1);
  // The sideways offsets 0.4 and -2 are reset to 0 and the height becomes posY, all relative to
  // the parent.
  EXPECT_EQ(point->transform().localPosition(), glm::vec3(0.0f, 1.6f, 0.0f));
}

}  // namespace
}  // namespace cw

/*
 * Checks three camera effects by stepping them and reading the values they produce. The field of
 * view kick and the landing dip are coroutines started on a Host component, so they move on as
 * frames of 0.02 s are run. The head bob is called directly with a speed and a time step instead
 * and needs no frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/effects/curve_controlled_bob.hpp"
#include "platform/effects/fov_kick.hpp"
#include "platform/effects/lerp_controlled_bob.hpp"
#include "platform/engine_fixture.hpp"
#include "platform/render/camera_component.hpp"

namespace cw::test {
namespace {

// Starts the effects' routines the way the play character does: on a component of its own.
class Host : public Component {
 public:
  using Component::StartCoroutine;
};

class EffectsTest : public EngineTest {
 protected:
  void SetUp() override {
    GameObject* obj = engine.CreateObject("Main Camera");
    camera = obj->AddComponent<CameraComponent>();
    camera->camera.fieldOfView = 60.0f;
    host = obj->AddComponent<Host>();
  }
  float fov() const { return camera->camera.fieldOfView; }
  CameraComponent* camera = nullptr;
  Host* host = nullptr;
};

TEST_F(EffectsTest, FovKickRisesByItsAmountOverItsTimeAndReturns) {
  FovKick kick;
  kick.increase = 10.0f;
  kick.timeToIncrease = 0.5f;
  kick.timeToDecrease = 0.25f;
  kick.Setup(camera);
  host->StartCoroutine(kick.KickUp());
  // After 6 frames, 0.12 s of 0.5 s, a linear rise would stand near 62.4, so staying below 62
  // shows the easing.
  frames(6);
  const float early = fov();
  EXPECT_GT(early, 60.0f);
  EXPECT_LT(early, 62.0f) << "eased in: slow at first";
  // Now 0.26 s in, about halfway. The next 20 frames pass the 0.5 s mark, where the full 10
  // degrees are reached.
  frames(7);
  EXPECT_GT(fov(), 63.0f);
  EXPECT_LT(fov(), 68.0f);
  frames(20);
  EXPECT_FLOAT_EQ(fov(), 70.0f);
  frames(10);
  EXPECT_FLOAT_EQ(fov(), 70.0f) << "stays widened while running";

  // Stopping the first routine leaves KickDown as the only one writing the field of view.
  host->StopAllCoroutines();
  host->StartCoroutine(kick.KickDown());
  frames(7);
  EXPECT_LT(fov(), 70.0f);
  EXPECT_GT(fov(), 60.0f);
  frames(10);
  EXPECT_FLOAT_EQ(fov(), 60.0f);
}

TEST_F(EffectsTest, FovKickSwitchedMidwayCarriesOnFromWhereItWas) {
  FovKick kick;
  kick.increase = 10.0f;
  kick.Setup(camera);
  host->StartCoroutine(kick.KickUp());
  frames(10);
  const float reached = fov();
  host->StopAllCoroutines();
  host->StartCoroutine(kick.KickDown());
  frames(1);
  EXPECT_LT(fov(), reached);
  EXPECT_GT(fov(), reached - 2.0f) << "no jump back to rest";
}

TEST_F(EffectsTest, HeadBobRepeatsEveryTwoStepsAndSwaysOncePerPair) {
  GameObject* cam = camera->gameObject();
  cam->transform().SetLocalPosition({0.0f, 0.8f, 0.0f});
  CurveControlledBob bob;
  bob.Setup(cam->transform(), 1.5f);
  // Speed 3 for 0.02 s moves 0.06 units: 25 samples make one step, 50 a sway period.
  std::vector<glm::vec3> first;
  for (int i = 0; i < 50; ++i) first.push_back(bob.DoHeadBob(3.0f, 0.02f));
  float maxX = 0.0f;
  float maxY = 0.0f;
  // Sample i of this loop lies 50 samples, one full sway period, after first[i], so the two must
  // match.
  for (int i = 0; i < 50; ++i) {
    const glm::vec3 again = bob.DoHeadBob(3.0f, 0.02f);
    EXPECT_NEAR(again.x, first[i].x, 1e-4f) << i;
    EXPECT_NEAR(again.y, first[i].y, 1e-4f) << i;
    maxX = std::max(maxX, std::abs(first[i].x));
    // The returned position includes the resting height given to Setup, so 0.8 is taken off to get
    // the bob alone.
    maxY = std::max(maxY, std::abs(first[i].y - 0.8f));
  }
  EXPECT_NEAR(maxX, bob.horizontalRange, 1e-3f);
  EXPECT_NEAR(maxY, bob.verticalRange, 1e-3f);
  // Half a sway period later the sideways offset is mirrored and the height is the same.
  EXPECT_NEAR(first[35].x, -first[10].x, 1e-4f);
  EXPECT_NEAR(first[35].y, first[10].y, 1e-4f);
  EXPECT_EQ(bob.DoHeadBob(0.0f, 0.02f), bob.DoHeadBob(0.0f, 0.02f)) << "standing still keeps the offset";
}

TEST_F(EffectsTest, LandingDipGoesDownByItsAmountAndReturnsToZero) {
  LerpControlledBob dip;
  dip.amount = 0.1f;
  dip.duration = 0.2f;
  host->StartCoroutine(dip.DoBobCycle(engine.time()));
  EXPECT_EQ(dip.Offset(), 0.0f);
  float deepest = 0.0f;
  std::vector<float> seen;
  // Runs 0.6 s, enough for 0.2 s down and 0.2 s back. Entry 4 is taken 0.1 s in, on the way down;
  // entries 10 and 15, at 0.22 s and 0.32 s, are on the way back.
  for (int i = 0; i < 30; ++i) {
    frames(1);
    seen.push_back(dip.Offset());
    deepest = std::max(deepest, dip.Offset());
  }
  EXPECT_FLOAT_EQ(deepest, 0.1f);
  EXPECT_EQ(seen.back(), 0.0f);
  EXPECT_GT(seen[4], seen[1]) << "going down first";
  EXPECT_LT(seen[15], seen[10]) << "then coming back";
}

TEST_F(EffectsTest, LandingDipStoppedMidwayStillComesBackAndALandingInADipDoesNotPopUp) {
  LerpControlledBob dip;
  dip.amount = 0.1f;
  dip.duration = 0.2f;
  host->StartCoroutine(dip.DoBobCycle(engine.time()));
  // 0.3 s in, the dip is on its way back up.
  frames(15);
  host->StopAllCoroutines();
  const float midway = dip.Offset();
  EXPECT_GT(midway, 0.0f);
  host->StartCoroutine(dip.DoBobCycle(engine.time()));
  // A new dip starts from the current offset, not from 0, which would make the view jump.
  EXPECT_NEAR(dip.Offset(), midway, 1e-4f);
  host->StopAllCoroutines();
  // No routine is left by now, so the return to 0 must not depend on one running.
  frames(30);
  EXPECT_EQ(dip.Offset(), 0.0f);
}

}  // namespace
}  // namespace cw::test

/*
 * Flies a free camera with scripted keys and mouse in a headless engine and checks where it ends
 * up and looks. Expected values are derived from the tuning loaded out of the assets, so the tests
 * hold when those numbers change. Each check needs just one frame, which keeps the arithmetic
 * direct.
 */
#include <gtest/gtest.h>

#include "characters/free_fly_camera.hpp"
#include "platform/headless_runner.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

class FreeFlyCameraTest : public testing::Test {
 protected:
  FreeFlyCameraTest() : runner(EngineConfig{dir.path(), DefaultAssetDirectory()}) {
    camera = runner.engine().CreateObject("Player")->AddComponent<FreeFlyCamera>();
    camera->tuning = LoadFreeFlyTuning(runner.engine().assets());
  }
  glm::vec3 position() { return camera->transform().position(); }

  // Has to precede runner, which is constructed from its path.
  test::TempDir dir;
  HeadlessRunner runner;
  FreeFlyCamera* camera;
};

TEST_F(FreeFlyCameraTest, FliesAlongTheViewAtTheTunedSpeeds) {
  struct Case {
    InputFrame input;
    glm::vec3 direction;
    float speed;
  };
  const float walk = camera->tuning.speed;
  const float fast = camera->tuning.fastSpeed;
  const std::vector<Case> cases = {
      {InputFrame{}.Hold(Key::W), {0, 0, 1}, walk},
      {InputFrame{}.Hold(Key::D), {1, 0, 0}, walk},
      {InputFrame{}.Hold(Key::Space), {0, 1, 0}, walk},
      {InputFrame{}.Hold(Key::W).Hold(Key::LeftShift), {0, 0, 1}, fast},
      // Two directions at once are no faster than one.
      {InputFrame{}.Hold(Key::W).Hold(Key::D), glm::normalize(glm::vec3(1, 0, 1)), walk},
  };
  for (const Case& c : cases) {
    // Starting from the origin makes the position afterwards equal to the distance flown, speed *
    // 0.5 for one half-second frame.
    camera->transform().SetPosition(glm::vec3(0.0f));
    runner.SetScript(ScriptedInput({c.input}));
    runner.RunFrames(1, 0.5f);
    const glm::vec3 moved = position();
    EXPECT_NEAR(glm::length(moved - c.direction * c.speed * 0.5f), 0.0f, 1e-3f)
        << moved.x << "," << moved.y << "," << moved.z;
  }
}

TEST_F(FreeFlyCameraTest, MouseTurnsTheViewAndPitchStopsAtTheLimit) {
  // Dividing by the sensitivity makes the turn exactly 36 degrees; -1000 is far past the pitch
  // limit.
  runner.SetScript(ScriptedInput({InputFrame{}.SetAxis("Mouse X", 36.0f / camera->tuning.lookSensitivity)
                                      .SetAxis("Mouse Y", -1000.0f)}));
  runner.RunFrames(1);
  EXPECT_NEAR(camera->yaw, 36.0f, 1e-3f);
  EXPECT_EQ(camera->pitch, camera->tuning.pitchLimit);
  // Positive pitch looks down, hence the minus sign.
  EXPECT_NEAR(camera->transform().forward().y, -std::sin(glm::radians(camera->tuning.pitchLimit)), 1e-3f);
}

}  // namespace
}  // namespace cw

#include <gtest/gtest.h>

#include "platform/anim/animation_events.hpp"
#include "platform/anim/animator.hpp"
#include "platform/engine_fixture.hpp"
#include "platform/log.hpp"

namespace cw::test {
namespace {

// A rig with an arm under a torso, and clips that swing the arm about x.
constexpr const char* kClips = R"({"clips": [
  {"name": "idle1", "length": 1, "loop": true,
   "bones": {"Torso/LeftArm": {"rotation": [[0, 0, 0, 0]]}}},
  {"name": "Swing", "length": 1, "loop": true,
   "bones": {"Torso/LeftArm": {"rotation": [[0, 0, 0, 0], [0.5, 40, 0, 0], [1, 0, 0, 0]],
                               "position": [[0, 0, 1, 0], [0.5, 0, 2, 0], [1, 0, 1, 0]]}},
   "events": [{"time": 0.25, "handler": "Step"}, {"time": 0.75, "handler": "Step"}]},
  {"name": "Raise", "length": 0.4,
   "bones": {"Torso/LeftArm": {"rotation": [[0, 80, 0, 0]]}, "Torso": {"rotation": [[0, 0, 30, 0]]}},
   "events": [{"time": 0.4, "handler": "Done"}]}]})";

class AnimatorTest : public EngineTest {
 protected:
  void SetUp() override {
    auto parsed = ParseAnimationClips(kClips);
    ASSERT_TRUE(parsed.error().empty()) << parsed.error();
    rig = engine.CreateObject("Rig");
    torso = engine.CreateObject("Torso", rig);
    arm = engine.CreateObject("LeftArm", torso);
    arm->transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    events = rig->AddComponent<AnimationEvents>();
    events->On("Step", [this] { ++steps; });
    events->On("Done", [this] { ++done; });
    animator = rig->AddComponent<Animator>();
    animator->controller = MakeController("test", *parsed, "idle1");
  }
  float armPitch() const {
    const float x = arm->transform().localEulerAngles().x;
    return x > 180.0f ? x - 360.0f : x;
  }

  GameObject* rig = nullptr;
  GameObject* torso = nullptr;
  GameObject* arm = nullptr;
  AnimationEvents* events = nullptr;
  Animator* animator = nullptr;
  int steps = 0;
  int done = 0;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndSamplesKeysLinearly) {
  frames(1);
  EXPECT_EQ(animator->currentState(), "idle1");
  animator->Play("Swing");
  animator->Advance(0.25f);
  EXPECT_NEAR(armPitch(), 20.0f, 1e-3f);
  EXPECT_NEAR(arm->transform().localPosition().y, 1.5f, 1e-5f);
  animator->Advance(0.5f);
  EXPECT_NEAR(armPitch(), 20.0f, 1e-3f) << "0.75 s: on the way back";
  EXPECT_NEAR(animator->normalizedTime(), 0.75f, 1e-5f);
  animator->Advance(0.5f);
  EXPECT_NEAR(armPitch(), 20.0f, 1e-3f) << "looped to 0.25 s";
  EXPECT_NEAR(animator->normalizedTime(), 1.25f, 1e-5f);
}

TEST_F(AnimatorTest, PlayOfTheCurrentStateRestartsIt) {
  animator->Play("Swing");
  animator->Advance(0.5f);
  animator->Play("Swing");
  EXPECT_EQ(animator->normalizedTime(), 0.0f);
  animator->Advance(0.0f);
  EXPECT_NEAR(armPitch(), 0.0f, 1e-3f);
}

TEST_F(AnimatorTest, CrossFadeBlendsThePosesByAWeightThatRisesToOne) {
  animator->Play("Raise");
  animator->Advance(0.0f);
  EXPECT_NEAR(armPitch(), 80.0f, 1e-3f);
  animator->CrossFade("idle1", 0.2f);
  EXPECT_TRUE(animator->isInTransition());
  EXPECT_EQ(animator->currentState(), "idle1");
  animator->Advance(0.1f);
  EXPECT_NEAR(animator->transitionWeight(), 0.5f, 1e-5f);
  EXPECT_NEAR(armPitch(), 40.0f, 0.01f);
  EXPECT_NEAR(torso->transform().localEulerAngles().y, 15.0f, 0.01f) << "a bone only the old state moves eases to rest";
  animator->Advance(0.1f);
  EXPECT_FALSE(animator->isInTransition());
  EXPECT_EQ(animator->transitionWeight(), 1.0f);
  EXPECT_NEAR(armPitch(), 0.0f, 1e-3f);
  animator->CrossFade("Swing", 0.0f);
  EXPECT_FALSE(animator->isInTransition()) << "a fade of no time is a Play";
}

TEST_F(AnimatorTest, EventsFireOncePerPassOfTheirTime) {
  animator->Play("Swing");
  frames(50);  // 1 s: both events of one pass
  EXPECT_EQ(steps, 2);
  animator->Advance(2.0f);  // one long step over two more passes
  EXPECT_EQ(steps, 6);
  animator->Play("Raise");
  animator->Advance(0.3f);
  EXPECT_EQ(done, 0);
  animator->Advance(0.1f);
  EXPECT_EQ(done, 1) << "an event at the end of a clip fires when it is reached";
  animator->Advance(1.0f);
  EXPECT_EQ(done, 1) << "a finished clip sends nothing more";
  animator->Play("Raise");
  animator->Advance(0.5f);
  EXPECT_EQ(done, 2) << "replaying sends it again";
}

TEST_F(AnimatorTest, IntegerParametersDriveTheControllersTransitions) {
  auto controller = std::make_shared<AnimatorController>(*animator->controller);
  controller->transitions.push_back({"Action", 2, "Swing", 0.1f});
  animator->controller = controller;
  frames(1);
  EXPECT_EQ(animator->GetInteger("Action"), 0);
  animator->SetInteger("Action", 1);
  frames(1);
  EXPECT_EQ(animator->currentState(), "idle1");
  animator->SetInteger("Action", 2);
  EXPECT_EQ(animator->GetInteger("Action"), 2);
  frames(1);
  EXPECT_EQ(animator->currentState(), "Swing");
  EXPECT_TRUE(animator->isInTransition());
  frames(10);
  EXPECT_EQ(animator->currentState(), "Swing");
  EXPECT_GT(animator->normalizedTime(), 0.2f) << "not restarted while the parameter holds";
}

TEST_F(AnimatorTest, AnUnknownStateIsLoggedAndChangesNothing) {
  animator->Play("Swing");
  LogCapture log;
  animator->Play("Fly");
  animator->CrossFade("Fly", 0.3f);
  EXPECT_EQ(animator->currentState(), "Swing");
  EXPECT_FALSE(animator->isInTransition());
  EXPECT_EQ(log.count("Animator has no state Fly"), 2);
}

TEST(AnimationClipsTest, DamagedClipDataIsRefusedWithAReason) {
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"[1, 2", "not a JSON object"},
      {R"({"clips": [{"length": 1}]})", "needs a name"},
      {R"({"clips": [{"name": "A", "length": 0}]})", "length must be above 0"},
      {R"({"clips": [{"name": "A", "bones": {"Arm": {"rotation": [[0, 1, 2]]}}}]})", "[time, x, y, z]"},
      {R"({"clips": [{"name": "A", "bones": {"Arm": {"rotation": [[-1, 0, 0, 0]]}}}]})", "not negative"},
      {R"({"clips": [{"name": "A", "length": 1, "events": [{"time": 2, "handler": "X"}]}]})", "within the clip"},
      {R"({"clips": [{"name": "A", "loop": "yes"}]})", "wrong type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = ParseAnimationClips(c.text);
    EXPECT_TRUE(parsed.valueOr({}).empty());
    EXPECT_NE(parsed.error().find(c.reason), std::string::npos) << parsed.error();
  }
}

}  // namespace
}  // namespace cw::test

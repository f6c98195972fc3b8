/*
 * Drives the animator on a small rig and checks the poses, events and transitions that come out.
 * Clips are parsed from JSON text, put into a controller and given to an Animator, which writes to
 * the transforms of child objects found by path. Time moves either through engine frames or
 * through direct Advance calls, which give exact steps. A separate test feeds damaged clip text to
 * the parser and looks for the reason it gives.
 */
#include <gtest/gtest.h>

#include "platform/anim/animation_events.hpp"
#include "platform/anim/animator.hpp"
#include "platform/engine_fixture.hpp"
#include "platform/log.hpp"
#include "platform/ui/canvas.hpp"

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
    // The object names must match the bone paths in the clips: "Torso/LeftArm" is looked up from
    // the object that holds the Animator.
    rig = engine.CreateObject("Rig");
    torso = engine.CreateObject("Torso", rig);
    arm = engine.CreateObject("LeftArm", torso);
    arm->transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    // The handlers sit on the same object as the Animator, under the names the clips use, and
    // count how often an event arrives.
    events = rig->AddComponent<AnimationEvents>();
    events->On("Step", [this] { ++steps; });
    events->On("Done", [this] { ++done; });
    animator = rig->AddComponent<Animator>();
    animator->controller = MakeController("test", *parsed, "idle1");
  }
  float armPitch() const {
    const float x = arm->transform().localEulerAngles().x;
    // Euler angles may come back as 0 to 360, so a small negative pitch can read as nearly 360.
    // Folding the upper half down, 350 to -10 for instance, keeps comparisons near zero
    // meaningful.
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
  // A quarter second is halfway between the keys at 0 and 0.5, so the pitch is half of 40 and the
  // height is midway between 1 and 2.
  animator->Advance(0.25f);
  EXPECT_NEAR(armPitch(), 20.0f, 1e-3f);
  EXPECT_NEAR(arm->transform().localPosition().y, 1.5f, 1e-5f);
  animator->Advance(0.5f);
  EXPECT_NEAR(armPitch(), 20.0f, 1e-3f) << "0.75 s: on the way back";
  EXPECT_NEAR(animator->normalizedTime(), 0.75f, 1e-5f);
  // The total is now 1.25 s of a 1 s loop. The pose wraps to 0.25 s, but the normalized time keeps
  // counting passes and reads 1.25.
  animator->Advance(0.5f);
  EXPECT_NEAR(armPitch(), 20.0f, 1e-3f) << "looped to 0.25 s";
  EXPECT_NEAR(animator->normalizedTime(), 1.25f, 1e-5f);
}

TEST_F(AnimatorTest, PlayOfTheCurrentStateRestartsIt) {
  animator->Play("Swing");
  animator->Advance(0.5f);
  animator->Play("Swing");
  EXPECT_EQ(animator->normalizedTime(), 0.0f);
  // A step of zero moves no time but still writes the pose, so the arm leaves its 40 degree peak
  // and returns to the first key.
  animator->Advance(0.0f);
  EXPECT_NEAR(armPitch(), 0.0f, 1e-3f);
}

TEST_F(AnimatorTest, CrossFadeBlendsThePosesByAWeightThatRisesToOne) {
  animator->Play("Raise");
  animator->Advance(0.0f);
  EXPECT_NEAR(armPitch(), 80.0f, 1e-3f);
  animator->CrossFade("idle1", 0.2f);
  EXPECT_TRUE(animator->isInTransition());
  // The target counts as the current state from the start of the fade, not from its end.
  EXPECT_EQ(animator->currentState(), "idle1");
  // Half of the 0.2 s fade has passed, so the weight is 0.1 / 0.2 = 0.5. The arm lies midway
  // between 80 and 0, and the torso midway between 30 and its rest angle of 0.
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
  // Two passes with events at 0.25 and 0.75 add four calls to the two already counted. Checking
  // just the end position of a step would lose them.
  animator->Advance(2.0f);  // one long step over two more passes
  EXPECT_EQ(steps, 6);
  animator->Play("Raise");
  // 0.3 s is short of the event at 0.4 s; the next 0.1 s lands on the clip's end, where a clip
  // that does not loop stops.
  animator->Advance(0.3f);
  EXPECT_EQ(done, 0);
  animator->Advance(0.1f);
  EXPECT_EQ(done, 1) << "an event at the end of a clip fires when it is reached";
  animator->Advance(1.0f);
  EXPECT_EQ(done, 1) << "a finished clip sends nothing more";
  animator->Play("Raise");
  // This step runs past the end at 0.4 s, and the event there must still be sent once.
  animator->Advance(0.5f);
  EXPECT_EQ(done, 2) << "replaying sends it again";
}

TEST_F(AnimatorTest, IntegerParametersDriveTheControllersTransitions) {
  // The transition is added to a copy, which then replaces the controller SetUp made. It reads:
  // when "Action" equals 2, fade to "Swing" over 0.1 s.
  auto controller = std::make_shared<AnimatorController>(*animator->controller);
  controller->transitions.push_back({"Action", 2, "Swing", 0.1f});
  animator->controller = controller;
  frames(1);
  EXPECT_EQ(animator->GetInteger("Action"), 0);
  // The value 1 matches no transition, so the state must stay as it is.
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
  // The parameter is still 2 in these frames. Were the transition taken again on each frame, the
  // time would keep falling back to near zero.
  EXPECT_GT(animator->normalizedTime(), 0.2f) << "not restarted while the parameter holds";
}

TEST_F(AnimatorTest, AnUnknownStateIsLoggedAndChangesNothing) {
  animator->Play("Swing");
  LogCapture log;
  animator->Play("Fly");
  animator->CrossFade("Fly", 0.3f);
  EXPECT_EQ(animator->currentState(), "Swing");
  EXPECT_FALSE(animator->isInTransition());
  // Both Play and CrossFade must report the unknown name, hence two entries.
  EXPECT_EQ(log.count("Animator has no state Fly"), 2);
}

TEST_F(EngineTest, PropertyCurvesDriveTheObjectAndItsChildrenWithOnOffValuesStepped) {
  // The alpha keys are listed last first, yet the curve must still run from 0 at the start to 1 at
  // 0.25 s, so the order in the text must not matter.
  auto clips = ParseAnimationClips(R"({"clips": [{"name": "Open", "length": 0.25, "properties": [
      {"property": "CanvasGroup.alpha", "keys": [[0.25, 1], [0, 0]]},
      {"property": "CanvasGroup.interactable", "keys": [[0, 0], [0.25, 1]]},
      {"path": "Panel", "property": "localScale", "keys": [[0, 0.5, 0.5, 1], [0.25, 1, 1, 1]]},
      {"path": "Missing", "property": "localScale", "keys": [[0, 0, 0, 0]]}]}]})");
  ASSERT_TRUE(clips.ok()) << clips.error();
  GameObject* window = engine.CreateObject("Window");
  auto* group = window->AddComponent<CanvasGroup>();
  GameObject* panel = engine.CreateObject("Panel", window);
  auto* animator = window->AddComponent<Animator>();
  animator->controller = MakeController("window", *clips);
  animator->Play("Open");
  struct Step {
    float advance;
    float alpha;
    bool interactable;
    float scale;
  };
  // Steps of whole binary fractions, so the end is reached exactly.
  for (const Step& s : {Step{0.0f, 0.0f, false, 0.5f}, Step{0.125f, 0.5f, false, 0.75f},
                        Step{0.0625f, 0.75f, false, 0.875f}, Step{0.0625f, 1.0f, true, 1.0f}, Step{1.0f, 1.0f, true, 1.0f}}) {
    // The steps add up to 0, 0.125, 0.1875 and 0.25 s, then go past the end. At 0.1875 s, three
    // quarters through, alpha is 0.75 and scale is 0.5 + 0.75 * 0.5 = 0.875, while the on/off
    // value still holds its earlier key.
    animator->Advance(s.advance);
    SCOPED_TRACE(animator->normalizedTime());
    EXPECT_NEAR(group->alpha, s.alpha, 1e-4f);
    EXPECT_EQ(group->interactable, s.interactable) << "on only from its key on";
    EXPECT_NEAR(panel->transform().localScale().x, s.scale, 1e-4f);
  }
  // The curve for the missing child holds scale 0, so applying it to the window itself would show
  // up here.
  EXPECT_EQ(window->transform().localScale(), glm::vec3(1.0f)) << "a missing path drives nothing";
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
      {R"({"clips": [{"name": "A", "properties": [{"property": "CanvasGroup.alfa", "keys": [[0, 1]]}]}]})",
       "no animated property \"CanvasGroup.alfa\""},
      {R"({"clips": [{"name": "A", "properties": [{"property": "CanvasGroup.alpha", "keys": [[0, 1, 1, 1]]}]}]})",
       "[time, value]"},
      {R"({"clips": [{"name": "A", "properties": [{"property": "localScale", "keys": [[0, 1]]}]}]})", "[time, x, y, z]"},
      {R"({"clips": [{"name": "A", "properties": [{"property": "localScale"}]}]})", "1 to 1024"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = ParseAnimationClips(c.text);
    // A refused text must yield no clips at all, and the message need only contain the listed
    // fragment, so its other wording may change.
    EXPECT_TRUE(parsed.valueOr({}).empty());
    EXPECT_NE(parsed.error().find(c.reason), std::string::npos) << parsed.error();
  }
}

}  // namespace
}  // namespace cw::test

/*
 * Drives two animation components on one model object in a headless engine: one turns axes and
 * buttons into an animator integer, the other runs a list of callbacks and then returns the
 * animator to the Normal state. The fixture gives the model a controller with three named clips,
 * and each test adds the component it needs. The run helper swaps the input script and steps one
 * frame, so engine and animator state carry over from one call to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/anim_end.hpp"
#include "game/test_animation.hpp"
#include "platform/anim/animator.hpp"
#include "platform/headless_runner.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

std::shared_ptr<const AnimationClip> clip(const char* name) {
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  return c;
}

class AnimationHelpersTest : public testing::Test {
 protected:
  AnimationHelpersTest() : runner(EngineConfig{dir.path(), DefaultAssetDirectory()}) {
    model = runner.engine().CreateObject("Model");
    animator = model->AddComponent<Animator>();
    animator->controller = MakeController("Test", {clip("Idle"), clip("Normal"), clip("Wave")}, "Idle");
  }
  void run(const InputFrame& input) {
    runner.SetScript(ScriptedInput({input}));
    runner.RunFrames(1);
  }

  // Declared before the runner because members are initialised in declaration order and the
  // runner's configuration takes this path.
  test::TempDir dir;
  HeadlessRunner runner;
  GameObject* model;
  Animator* animator;
};

TEST_F(AnimationHelpersTest, TestAnimationSetsItsParameterFromTheAxesAndButtons) {
  auto* test = model->AddComponent<TestAnimation>();
  test->animationName = "State";
  struct Case {
    InputFrame input;
    int value;
  };
  const std::vector<Case> cases = {
      {InputFrame{}.SetAxis("Vertical", 1.0f), 2},
      {InputFrame{}.SetAxis("Vertical", 1.0f).HoldButton("Sprint"), 4},
      {InputFrame{}.SetAxis("Vertical", -1.0f).HoldButton("Sprint"), 3},
      {InputFrame{}, 0},
      {InputFrame{}.SetAxis("Vertical", 1.0f).HoldButton("Jump"), 1},
  };
  for (const Case& c : cases) {
    run(InputFrame{});  // so a held button is new again in the case's frame
    run(c.input);
    EXPECT_EQ(animator->GetInteger("State"), c.value);
  }
  EXPECT_EQ(test->characterAnimation, animator);
}

TEST_F(AnimationHelpersTest, AnimEndRunsItsActionsThenReturnsToNormal) {
  auto* end = model->AddComponent<AnimEnd>();
  std::vector<std::string> calls;
  // The second action records the state at the moment it runs, so "Wave" in the list proves that
  // the return to Normal comes after the last action.
  end->endAnim = {[&] { calls.push_back("first"); }, [&] { calls.push_back(animator->currentState()); }};
  runner.RunFrames(1);
  animator->Play("Wave");
  end->OnAnimationEnded();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "Wave"}));
  EXPECT_EQ(animator->currentState(), "Normal");

  animator->Play("Wave");
  end->FixAnimation();
  EXPECT_EQ(animator->currentState(), "Normal");
  EXPECT_FALSE(animator->isInTransition());
}

}  // namespace
}  // namespace cw

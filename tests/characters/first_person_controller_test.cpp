/*
 * Plays the character controller in a real flat level, run headless in fixed steps of 0.02
 * seconds. The fixture loads the play scene, finds the world's player and lets it settle on the
 * ground, so a test starts from a standing character. Tests then steer with held input, or set
 * fields and call a single rule such as DeathCheck or FixedUpdate directly when an exact value
 * matters. Blocks are changed through the world data, and the chunk is rebuilt where the character
 * or camera must collide with them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "characters/first_person_controller.hpp"
#include "game/game_manager.hpp"
#include "game/trampoline_spring.hpp"
#include "game/scene_names.hpp"
#include "app/scenes.hpp"
#include "platform/anim/animator.hpp"
#include "platform/headless_runner.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/character_controller.hpp"
#include "platform/render/camera_component.hpp"
#include "support/temp_dir.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

// A fresh flat level (ground top at y 32, so the character stands at y 33) with the character
// placed and the start freeze over.
class FirstPersonControllerTest : public testing::Test {
 protected:
  void SetUp() override {
    runner = std::make_unique<HeadlessRunner>(EngineConfig{dir.path(), DefaultAssetDirectory()});
    RegisterTemplates(runner->engine());
    RegisterScenes(runner->engine());
    // Templates and scenes have to be registered before this, since the scene is loaded by its
    // name.
    ASSERT_TRUE(runner->LoadScene(SceneNames::Play));
    GameManager* gm = GameManager::Instance(runner->engine());
    // The level choice is written before the first frames run; the world and its player are looked
    // up only after them.
    gm->loadName = "flat";
    gm->loadCreative = true;
    runner->RunFrames(2);
    world = World::Instance(runner->engine());
    ASSERT_NE(world, nullptr);
    ASSERT_NE(world->player, nullptr);
    fpc = world->player->GetComponent<FirstPersonController>();
    mover = world->player->GetComponent<CharacterController>();
    ASSERT_NE(fpc, nullptr);
    ASSERT_NE(mover, nullptr);
    ground = static_cast<float>(world->biome.terrainHeight) + 1.0f;
    placeAt({25.5f, ground + 1.0f, 25.5f});
    // 30 steps are 0.6 seconds, enough to drop onto the ground and for the start freeze to end.
    hold(InputFrame{}, 30);
    ASSERT_TRUE(mover->isGrounded());
  }

  // The mover is off while the position is written, so it is never active during the jump from one
  // place to another.
  void placeAt(glm::vec3 p) {
    mover->SetEnabled(false);
    world->player->transform().SetPosition(p);
    mover->SetEnabled(true);
  }

  void hold(const InputFrame& frame, int frames) {
    // The frame is captured by value because the script stays with the runner after this call has
    // returned.
    runner->SetScript(ScriptedInput([frame](int) { return frame; }));
    runner->RunFrames(frames, 0.02f);
  }

  glm::vec3 position() const { return world->player->transform().position(); }

  test::TempDir dir;
  std::unique_ptr<HeadlessRunner> runner;
  World* world = nullptr;
  FirstPersonController* fpc = nullptr;
  CharacterController* mover = nullptr;
  float ground = 0.0f;
};

TEST_F(FirstPersonControllerTest, DashRunsStraightAheadAndSprintAloneStands) {
  struct Case {
    const char* button;
    float speed;
  };
  // "Dush" moves the character by itself, without any axis input, while "Sprint" needs a direction
  // to have an effect. Each case starts from the same spot and rests for 5 steps, so motion left
  // from the case before does not count.
  for (const Case& c : {Case{"Dush", fpc->m_RunSpeed}, Case{"Sprint", 0.0f}}) {
    SCOPED_TRACE(c.button);
    placeAt({25.5f, ground + 1.0f, 25.5f});
    hold(InputFrame{}, 5);
    const glm::vec3 start = position();
    hold(InputFrame{}.HoldButton(c.button), 50);  // one second
    const glm::vec3 moved = position() - start;
    EXPECT_NEAR(moved.z, c.speed, 0.4f);
    EXPECT_NEAR(moved.x, 0.0f, 0.05f);
  }
}

TEST_F(FirstPersonControllerTest, DiagonalInputIsNormalised) {
  // The raw input (1, 1) has length 1.414; scaled to length 1, each axis is about 0.707. Without
  // that, a diagonal walk would be about 41 percent faster than a straight one.
  hold(InputFrame{}.SetAxis("Horizontal", 1.0f).SetAxis("Vertical", 1.0f), 2);
  EXPECT_NEAR(glm::length(fpc->m_Input), 1.0f, 1e-5f);
  const glm::vec3 start = position();
  hold(InputFrame{}.SetAxis("Horizontal", 1.0f).SetAxis("Vertical", 1.0f), 50);
  // Only x and z are measured, so a small vertical shift cannot disturb the walking distance.
  EXPECT_NEAR(glm::length(glm::vec2(position().x - start.x, position().z - start.z)), fpc->m_WalkSpeed, 0.4f);
}

TEST_F(FirstPersonControllerTest, FallRulesAtTheirBorders) {
  struct Case {
    bool notAirDie;
    float offsetY;
    float y;
    bool dies;
  };
  // Without notAirDie the drop from playerOffset.y counts: 60 - 40 = 20 is survived, 60 - 39.9 =
  // 20.1 kills. With it only the height counts: 10 kills, 10.05 does not.
  for (const Case& c : {Case{false, 60.0f, 40.0f, false}, Case{false, 60.0f, 39.9f, true},
                        Case{true, 0.0f, 10.0f, true}, Case{true, 0.0f, 10.05f, false}}) {
    SCOPED_TRACE(std::to_string(c.notAirDie) + " " + std::to_string(c.y));
    GameManager::Instance(runner->engine())->notAirDie = c.notAirDie;
    // An earlier case may have left the character dead, which would hide the result of this one.
    fpc->hisDead = false;
    fpc->playerOffset = glm::vec3(25.5f, c.offsetY, 25.5f);
    // With the mover off and no frame run, DeathCheck sees exactly the height of the case.
    mover->SetEnabled(false);
    world->player->transform().SetPosition({25.5f, c.y, 25.5f});
    fpc->DeathCheck();
    EXPECT_EQ(fpc->hisDead, c.dies);
    if (c.dies && !c.notAirDie) {
      // A death by falling clears the reference height, so the same drop is not measured again.
      EXPECT_EQ(fpc->playerOffset.y, 0.0f);
    }
    mover->SetEnabled(true);
  }
}

TEST_F(FirstPersonControllerTest, ProbesCatchLavaAtKneeHeightAndBelowTheFeet) {
  const glm::vec3 p = position();
  // The side probes look just outside the capsule, at its radius plus the skin.
  const float reach = mover->radius + mover->skinWidth;
  auto lavaAt = [&](glm::vec3 at) {
    // Chunks are 10 blocks wide, so x 25 lies in the chunk at 20, column 5. The remainder works
    // like this only for coordinates of 0 and above.
    const glm::ivec3 v = glm::floor(at);
    world->worldData->RequestChunk({v.x - v.x % 10, v.z - v.z % 10}, true)->at(v.x % 10, v.y, v.z % 10) = 14;
  };
  lavaAt({p.x + reach, p.y - mover->height / 2.0f, p.z});
  EXPECT_TRUE(fpc->rightDeath());
  EXPECT_FALSE(fpc->leftDeath());
  EXPECT_FALSE(fpc->frontDeath());
  // Going 0.2 below the capsule's lower end reaches into the block under the feet.
  lavaAt({p.x, p.y - mover->height / 2.0f - 0.2f, p.z});
  EXPECT_TRUE(fpc->BottomHazardCheck());
  EXPECT_FALSE(fpc->TopHazardCheck());
}

TEST_F(FirstPersonControllerTest, SteppingOffALedgeStartsTheFallFromRest) {
  // A pillar two blocks high; walk off its edge.
  for (int y = 33; y <= 34; ++y) {
    world->worldData->RequestChunk({20, 20}, true)->at(5, y, 5) = 2;
  }
  // Rebuilds the chunk at (20, 20), index 2 in both directions, so the character can stand on the
  // new pillar.
  world->chunks[2][2]->UpdateChunk();
  placeAt({25.5f, 36.2f, 25.5f});
  hold(InputFrame{}, 20);
  ASSERT_TRUE(mover->isGrounded());
  float firstFallSpeed = 1.0f;
  // One step per turn, so the loop ends right at the first airborne step, before more gravity adds
  // up; 40 steps are the cap.
  for (int i = 0; i < 40 && mover->isGrounded(); ++i) hold(InputFrame{}.SetAxis("Vertical", 1.0f), 1);
  ASSERT_FALSE(mover->isGrounded());
  firstFallSpeed = fpc->m_MoveDir.y;
  // The first airborne step adds only one step of gravity to a vertical speed of zero.
  EXPECT_LE(firstFallSpeed, 0.0f);
  EXPECT_GT(firstFallSpeed, -1.0f);
}

TEST_F(FirstPersonControllerTest, CheckpointAndArrowTriggers) {
  GameObject* checkpoint = runner->engine().CreateObject("Checkpoint");
  checkpoint->SetTag("CheckPoint");
  checkpoint->transform().SetPosition({4, 7, 9});
  GameObject* volume = runner->engine().CreateObject("Trigger", checkpoint);
  auto* box = volume->AddComponent<BoxCollider>();
  box->isTrigger = true;
  // The tag sits on the parent, not on the collider's own object. The respawn point is the
  // checkpoint's position raised by 2, so (4, 7, 9) gives (4, 9, 9).
  fpc->OnTriggerEnter(box);
  EXPECT_EQ(world->checkPointSpawn, glm::vec3(4, 9, 9));

  GameObject* shooter = runner->engine().CreateObject("Shooter");
  shooter->SetTag("Arrow");
  GameObject* arrow = runner->engine().CreateObject("Arrow", shooter);
  auto* arrowBox = arrow->AddComponent<BoxCollider>();
  arrowBox->isTrigger = true;
  // hitReaction arms the push: the first arrow uses it up and sets the full push power.
  fpc->hitReaction = true;
  fpc->OnTriggerEnter(arrowBox);
  EXPECT_EQ(fpc->resultingValuePush, fpc->pushPower);
  EXPECT_FALSE(fpc->hitReaction);
  fpc->resultingValuePush = 3.0f;
  fpc->OnTriggerEnter(arrowBox);  // not re-armed: ignored
  EXPECT_EQ(fpc->resultingValuePush, 3.0f);
}

TEST_F(FirstPersonControllerTest, ViewSwitchSetsThePitchLimits) {
  ASSERT_FALSE(fpc->thirdPersonMode);
  hold(InputFrame{}.HoldButton("ThirdPerson"), 1);
  EXPECT_TRUE(fpc->thirdPersonMode);
  EXPECT_EQ(fpc->m_MouseLook.MinimumX, -20.0f);
  EXPECT_EQ(fpc->m_MouseLook.MaximumX, 70.0f);
  // A frame without the button makes the next one a new press.
  hold(InputFrame{}, 1);
  hold(InputFrame{}.HoldButton("ThirdPerson"), 1);
  EXPECT_FALSE(fpc->thirdPersonMode);
  EXPECT_EQ(fpc->m_MouseLook.MinimumX, -90.0f);
  EXPECT_EQ(fpc->m_MouseLook.MaximumX, 90.0f);
}

// Six quick taps of V, each pressed and let go within one frame, are six view switches.
TEST_F(FirstPersonControllerTest, EveryQuickTapOfVSwitchesTheView) {
  // Switches are counted tap by tap, because an even number ends in the starting view and the
  // final state alone would prove nothing.
  int switches = 0;
  for (int i = 0; i < 6; ++i) {
    const bool before = fpc->thirdPersonMode;
    hold(InputFrame{}.Tap(Key::V), 1);
    switches += fpc->thirdPersonMode != before;
  }
  EXPECT_EQ(switches, 6);
}

TEST_F(FirstPersonControllerTest, DeathFreezesAndTheWorldRespawnsAtTheSpawn) {
  // A drop of 25 is past the 20 that a fall may measure.
  fpc->playerOffset.y = position().y + 25.0f;
  hold(InputFrame{}, 2);  // the character dies in one frame, the world moves it back in the next
  EXPECT_TRUE(fpc->respawn);
  EXPECT_FALSE(fpc->hisDead);
  EXPECT_NEAR(glm::length(position() - world->spawnPosition), 0.0f, 0.5f);
  hold(InputFrame{}.SetAxis("Vertical", 1.0f), 50);  // frozen: cannot be steered
  EXPECT_NEAR(position().z, world->spawnPosition.z, 0.05f);
  // Together with the steps before, about 2.2 seconds have passed since the death, by which time
  // the freeze must be over.
  hold(InputFrame{}, 60);
  EXPECT_FALSE(fpc->respawn);
}

TEST_F(FirstPersonControllerTest, ReplayingAStateDoesNotRestartIt) {
  fpc->ChangeAnimationState("Run");
  ASSERT_EQ(fpc->currentState, "Run");
  if (!fpc->characterAnimation) GTEST_SKIP() << "no skin controller";
  // Moves the animation on, so a restart could be told from a continued state.
  hold(InputFrame{}, 10);
  // The idle frames may have chosen another state, so Run is made current again before its time is
  // read; the next call is the repeat under test.
  fpc->ChangeAnimationState("Run");
  const float t = fpc->characterAnimation->normalizedTime();
  fpc->ChangeAnimationState("Run");
  EXPECT_EQ(fpc->characterAnimation->normalizedTime(), t);
}

}  // namespace
}  // namespace cw

namespace cw {
namespace {

TEST_F(FirstPersonControllerTest, TrampolineBounceFollowsTheReferenceHeight) {
  // A pit down to the bedrock, so the trampoline stands low and reference heights can lie above it.
  for (int x = 23; x <= 27; ++x)
    for (int z = 23; z <= 27; ++z)
      for (int y = 1; y <= 32; ++y) world->worldData->RequestChunk({20, 20}, true)->at(x - 20, y, z - 20) = 0;
  // Until the rebuild the mover would still collide with the blocks just removed.
  world->chunks[2][2]->UpdateChunk();
  GameObject* trampoline = runner->engine().Instantiate("Trampoline", glm::vec3(25.5f, 1.0f, 25.5f));
  ASSERT_NE(trampoline, nullptr);
  auto settle = [&] {
    // A bounce too weak to leave the pad, so the character comes to rest on it.
    fpc->boostJump = 0.0f;
    // Both ways of computing the bounce are muted: a boost of 0 gives nothing, and even 30 / 1e6
    // is only 0.00003.
    fpc->trampolinePowerDivider = 1e6f;
    placeAt({25.5f, 2.6f, 25.5f});
    fpc->playerOffset = position();
    fpc->m_MoveDir = glm::vec3(0.0f);
    hold(InputFrame{}, 20);
  };
  struct Case {
    float reference;
    float boost;
    float divider;
    float bounce;
  };
  // A low reference is multiplied by the boost, 10 * 2 = 20, and a high one divided by the
  // divider, 30 / 2 = 15. The wrong choice would give about 1.1 or 270, far from either.
  for (const Case& c : {Case{10.0f, 2.0f, 9.0f, 20.0f}, Case{30.0f, 9.0f, 2.0f, 15.0f}}) {
    settle();  // on a trampoline the bounce replaces the step's motion, so the mover never reports ground
    ASSERT_LT(position().y, 4.0f);
    fpc->boostJump = c.boost;
    fpc->trampolinePowerDivider = c.divider;
    fpc->playerOffset.y = c.reference;
    // Called directly, so exactly one step computes the bounce from the values just set.
    fpc->FixedUpdate();
    EXPECT_FLOAT_EQ(fpc->m_MoveDir.y, c.bounce) << "reference " << c.reference;
    EXPECT_TRUE(fpc->m_Jumping);
  }
}

TEST_F(FirstPersonControllerTest, ABounceSquashesTheTrampolinesBed) {
  GameObject* trampoline = runner->engine().Instantiate("Trampoline", glm::vec3(25.5f, ground, 25.5f));
  ASSERT_NE(trampoline, nullptr);
  auto* spring = trampoline->GetComponent<TrampolineSpring>();
  ASSERT_NE(spring, nullptr);
  placeAt({25.5f, ground + 4.0f, 25.5f});
  float deepest = 1.0f;
  float highest = position().y;
  runner->SetScript(ScriptedInput([](int) { return InputFrame{}; }));
  // The squash is brief, so the extremes are gathered after every single step over 1.2 seconds.
  for (int i = 0; i < 60; ++i) {
    runner->RunFrames(1, 0.02f);
    deepest = std::min(deepest, spring->heightScale());
    highest = std::max(highest, position().y);
  }
  // The drop starts at ground + 4, so only a bounce can carry the character half a block above
  // that.
  EXPECT_GT(highest, ground + 4.5f) << "no bounce";
  EXPECT_LT(deepest, 1.0f - spring->squash / 2.0f);
}

TEST_F(FirstPersonControllerTest, ThirdPersonCameraIsPulledInByAWall) {
  hold(InputFrame{}.HoldButton("ThirdPerson"), 1);
  hold(InputFrame{}, 5);
  ASSERT_TRUE(fpc->thirdPersonMode);
  EXPECT_FLOAT_EQ(fpc->currentDistanceCamera, 3.0f);  // the offset's length, clamped
  // A wall of stone two blocks behind the character (it faces +z).
  const glm::ivec3 p = glm::floor(position());
  for (int x = p.x - 2; x <= p.x + 2; ++x) {
    for (int y = p.y - 1; y <= p.y + 4; ++y) {
      world->worldData->RequestChunk({x - x % 10, 20}, true)->at(x % 10, y, (p.z - 2) % 10) = 2;
    }
  }
  // With the character at z 25.5 the wall fills z 23 to 24, leaving 1.5 blocks behind it, so the
  // camera has to come closer than its usual 3.
  world->chunks[2][2]->UpdateChunk();
  hold(InputFrame{}, 5);
  EXPECT_LT(fpc->currentDistanceCamera, 2.5f);
  EXPECT_GT(fpc->currentDistanceCamera, 0.5f);
}

}  // namespace
}  // namespace cw

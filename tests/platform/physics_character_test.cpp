/*
 * Drives a CharacterController through small physics scenes and checks where it ends up and what
 * it reports. A test builds its colliders, creates the capsule, issues Move calls directly or
 * through Walk, then reads position, grounded state, collision flags or recorded callbacks. Steps
 * and slopes run as parameterised tests with one case on either side of the limit. Where trigger
 * entries are counted, engine.Step runs after the moves and before the counters are read. Resting
 * heights are a centre 1 above the surface plus skinWidth.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "physics_fixture.hpp"

namespace cw::test {
namespace {

using Flags = CollisionFlags;

class CharacterTest : public PhysicsTest {};

TEST_F(CharacterTest, StandsOnAMeshFloorUnderRepeatedDownwardMoves) {
  StaticMesh(FlatGrid(10));
  CharacterController* c = Character({0.0f, 3.0f, 0.0f});
  // Walk adds 0.2 of downward motion per step, so 30 steps offer 6 units of fall for a gap of
  // about 2. The rest press an already standing capsule into the floor.
  Walk(c, glm::vec3(0.0f), 30);
  EXPECT_TRUE(c->isGrounded());
  EXPECT_EQ(c->collisionFlags(), Flags::Below);
  const float y = Pos(c).y;
  EXPECT_NEAR(y, 1.0f + c->skinWidth, 0.03f);
  // Further pressing must not sink or lift the capsule, so the height is compared almost exactly
  // instead of with a tolerance like the 0.03 above.
  Walk(c, glm::vec3(0.0f), 50);
  EXPECT_FLOAT_EQ(Pos(c).y, y);
  EXPECT_TRUE(c->isGrounded());
}

TEST_F(CharacterTest, NotGroundedInTheAir) {
  CharacterController* c = Character({0.0f, 10.0f, 0.0f});
  EXPECT_EQ(c->Move({0.1f, -0.1f, 0.0f}), Flags::None);
  EXPECT_FALSE(c->isGrounded());
  EXPECT_NEAR(Pos(c).x, 0.1f, 1e-5f);
  EXPECT_NEAR(Pos(c).y, 9.9f, 1e-5f);
}

TEST_F(CharacterTest, SlidesAlongAWall) {
  StaticMesh(FlatGrid(20, 0.0f, -10.0f, -10.0f));
  StaticMesh(BoxMesh({2, 0, -10}, {3, 3, 10}), "Wall");
  CharacterController* c = Character();
  // The moves ask for 4 units along x and along z. The wall face at x = 2 stops the centre near
  // 1.5, one radius short, while z should still come close to 4.
  Walk(c, glm::vec3(0.1f, 0.0f, 0.1f), 40);
  const glm::vec3 p = Pos(c);
  EXPECT_LE(p.x, 2.0f - c->radius + 1e-3f);
  EXPECT_GT(p.x, 1.3f);
  EXPECT_GT(p.z, 3.5f) << "keeps moving along the wall";
  EXPECT_TRUE(HasFlag(c->collisionFlags(), Flags::Sides));
  EXPECT_TRUE(c->isGrounded());
}

TEST_F(CharacterTest, HeadHitsACeiling) {
  StaticMesh(FlatGrid(10));
  StaticMesh(BoxMesh({-5, 2.5f, -5}, {5, 3.5f, 5}), "Ceiling");
  CharacterController* c = Character({0.0f, 1.1f, 0.0f});
  // The head starts at 1.1 + 1 = 2.1 under a ceiling at 2.5, so only about 0.4 of the requested
  // 1.0 fits. The centre must end between 1.3 and 1.5.
  const Flags flags = c->Move({0.0f, 1.0f, 0.0f});
  EXPECT_TRUE(HasFlag(flags, Flags::Above));
  EXPECT_LE(Pos(c).y + c->height / 2, 2.5f);
  EXPECT_GT(Pos(c).y, 1.3f);
}

// One obstacle height and whether the controller is expected to get on top of it.
struct StepCase {
  float height;
  bool climbs;
};

class StepTest : public CharacterTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepTest, ClimbsOnlyLowSteps) {
  const StepCase s = GetParam();
  StaticMesh(FlatGrid(20, 0.0f, -10.0f, -10.0f));
  StaticMesh(BoxMesh({1.5f, 0, -10}, {9, s.height, 10}), "Step");
  CharacterController* c = Character();
  // Both walks together ask for 4 units of x. A climber passes x = 3 and still stands on the
  // block, which reaches to x = 9; a blocked capsule stops with its centre near 1.0, one radius
  // before the face at 1.5.
  Walk(c, glm::vec3(0.1f, 0.0f, 0.0f), 20);
  Walk(c, glm::vec3(0.1f, 0.0f, 0.0f), 20);
  if (s.climbs) {
    EXPECT_GT(Pos(c).x, 3.0f);
    EXPECT_NEAR(Pos(c).y, s.height + 1.0f + c->skinWidth, 0.05f);
  } else {
    EXPECT_LT(Pos(c).x, 1.5f - c->radius + 0.01f);
    EXPECT_NEAR(Pos(c).y, 1.0f + c->skinWidth, 0.05f);
  }
  EXPECT_TRUE(c->isGrounded());
}

INSTANTIATE_TEST_SUITE_P(Heights, StepTest, ::testing::Values(StepCase{0.3f, true}, StepCase{0.6f, false}));

// One ramp angle and whether the controller is expected to walk up it.
struct SlopeCase {
  float degrees;
  bool walks;
};

class SlopeTest : public CharacterTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(SlopeTest, WalksSlopesUpToTheLimit) {
  const SlopeCase s = GetParam();
  StaticMesh(FlatGrid(20, 0.0f, -10.0f, -10.0f));
  StaticMesh(Ramp(1.0f, s.degrees), "Ramp");
  CharacterController* c = Character();
  // Sixty steps ask for 6 units of x towards a ramp that starts at x = 1. At 30 degrees the
  // surface at x = 4 is already 3 * tan(30) = 1.73 high, which puts the centre above the 2.5
  // limit. At 60 degrees the capsule must stay near the foot.
  Walk(c, glm::vec3(0.1f, 0.0f, 0.0f), 60);
  if (s.walks) {
    EXPECT_GT(Pos(c).x, 4.0f);
    EXPECT_GT(Pos(c).y, 2.5f);
  } else {
    EXPECT_LT(Pos(c).x, 1.6f);
    EXPECT_LT(Pos(c).y, 1.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Angles, SlopeTest, ::testing::Values(SlopeCase{30.0f, true}, SlopeCase{60.0f, false}));

// 60 units/s at the 0.02 s physics step.
TEST_F(CharacterTest, FastFallsDoNotTunnelThroughFloors) {
  struct Floor {
    const char* name;
    std::shared_ptr<Mesh> mesh;
  };
  // Both floors have their top at y = 0, so one expected height serves both. A single move of 1.2
  // is longer than the block is thick.
  for (const Floor& f : {Floor{"flat mesh", FlatGrid(10)}, Floor{"one-thick block", BoxMesh({-5, -1, -5}, {5, 0, 5})}}) {
    SCOPED_TRACE(f.name);
    MeshCollider* floor = StaticMesh(f.mesh);
    CharacterController* c = Character({0.3f, 30.0f, 0.2f});
    // Forty moves offer 48 units of travel, more than the 29 or so down to the floor, so the
    // capsule has time to land and then keep pushing.
    for (int i = 0; i < 40; ++i) c->Move({0.0f, -1.2f, 0.0f});
    EXPECT_NEAR(Pos(c).y, 1.0f + c->skinWidth, 0.05f);
    EXPECT_TRUE(c->isGrounded());
    // Both objects must be gone before the next floor is built in the same place, or the old floor
    // could hold up the new character and hide a failure.
    engine.DestroyImmediate(floor->gameObject());
    engine.DestroyImmediate(c->gameObject());
  }
}

TEST_F(CharacterTest, EnteringATriggerFiresOncePerEntryOnBothSides) {
  StaticMesh(FlatGrid(20, 0.0f, -10.0f, -10.0f));
  GameObject* finish = engine.CreateObject("FinishMarker");
  finish->SetTag("Finish");
  // The volume spans x = 2.5 to 3.5 and is a child of the tagged object, so a handler finds the
  // tag through the collider's parent, as checked below.
  BoxCollider* volume = StaticBox({3.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 1.0f}, finish);
  volume->isTrigger = true;
  auto* volumeSide = volume->gameObject()->AddComponent<TriggerCounter>();
  CharacterController* c = Character();
  auto* playerSide = c->gameObject()->AddComponent<TriggerCounter>();

  // Each pass makes one move and then one engine step, and the downward 0.2 keeps the capsule on
  // the floor. Thirty passes at 0.1 bring it from x = 0 to about 3, inside the volume.
  auto walkFrames = [&](float dx, int n) {
    for (int i = 0; i < n; ++i) {
      c->Move({dx, -0.2f, 0.0f});
      engine.Step(0.02f);
    }
  };
  walkFrames(0.1f, 30);  // in
  // A fatal assertion, because the next lines index the first entry.
  ASSERT_EQ(playerSide->entered.size(), 1u);
  EXPECT_EQ(playerSide->entered[0], volume);
  EXPECT_EQ(playerSide->entered[0]->gameObject()->parent()->tag(), "Finish");
  walkFrames(0.0f, 10);  // standing inside: no new entry
  walkFrames(0.1f, 40);  // through and out the far side
  walkFrames(-0.1f, 30); // back in
  ASSERT_EQ(playerSide->entered.size(), 2u);
  ASSERT_EQ(volumeSide->entered.size(), 2u);
  EXPECT_EQ(volumeSide->entered[0], c);
}

TEST_F(CharacterTest, FastMoveThroughAThinTriggerStillEntersIt) {
  BoxCollider* volume = StaticBox({0.0f, 5.0f, 0.0f}, {4.0f, 0.2f, 4.0f});
  volume->isTrigger = true;
  CharacterController* c = Character({0.0f, 8.0f, 0.0f});
  auto* counter = c->gameObject()->AddComponent<TriggerCounter>();
  // The volume is 0.2 thick around y = 5. Five moves take the centre from 8 to 2, so the capsule
  // is wholly below it when the engine steps; a check of the final position alone would miss the
  // entry.
  for (int i = 0; i < 5; ++i) c->Move({0.0f, -1.2f, 0.0f});
  engine.Step(0.02f);
  EXPECT_EQ(counter->entered.size(), 1u);
}

class HitRecorder : public Component {
 public:
  // Copies of the reported hits in callback order. They pile up across moves until a test clears
  // them.
  std::vector<ControllerColliderHit> hits;

 protected:
  void OnControllerColliderHit(const ControllerColliderHit& hit) override { hits.push_back(hit); }
};

TEST_F(CharacterTest, ReportsEachTouchedColliderOnceWithItsBody) {
  MeshCollider* floor = StaticMesh(FlatGrid(20, 0.0f, -10.0f, -10.0f));
  GameObject* crate = engine.CreateObject("Crate");
  crate->transform().SetPosition({2.0f, 0.55f, 0.0f});
  crate->AddComponent<BoxCollider>();
  auto* body = crate->AddComponent<Rigidbody>();
  CharacterController* c = Character();
  auto* recorder = c->gameObject()->AddComponent<HitRecorder>();
  c->Move({0.0f, -0.2f, 0.0f});
  ASSERT_EQ(recorder->hits.size(), 1u);
  EXPECT_EQ(recorder->hits[0].collider, floor);
  EXPECT_EQ(recorder->hits[0].rigidbody, nullptr);
  EXPECT_GT(recorder->hits[0].normal.y, 0.9f);
  recorder->hits.clear();
  // Unhindered, this move would end at x = 1.2 with the capsule's front at 1.7, far enough to meet
  // the crate while the downward part touches the floor again. Hence two hits.
  c->Move({1.2f, -0.2f, 0.0f});
  ASSERT_EQ(recorder->hits.size(), 2u);
  // Searching by object keeps the test independent of the order in which floor and crate are
  // reported.
  const auto crateHit = std::find_if(recorder->hits.begin(), recorder->hits.end(),
                                     [&](const auto& h) { return h.gameObject == crate; });
  ASSERT_NE(crateHit, recorder->hits.end());
  EXPECT_EQ(crateHit->rigidbody, body);
  EXPECT_NEAR(crateHit->normal.x, -1.0f, 0.05f);
  // moveDirection is the requested motion at unit length: 1.2 / 1.2166 = 0.986, even though the
  // crate blocks it.
  EXPECT_NEAR(crateHit->moveDirection.x, 1.2f / glm::length(glm::vec3(1.2f, -0.2f, 0.0f)), 1e-4f);
}

TEST_F(CharacterTest, VelocityIsTheActualDisplacementOverTheStep) {
  StaticMesh(FlatGrid(20, 0.0f, -10.0f, -10.0f));
  StaticMesh(BoxMesh({0.6f, 0, -10}, {3, 3, 10}), "Wall");
  CharacterController* c = Character();
  // Moves the character from inside the fixed step and keeps the velocity read right after the
  // move, so seen holds the value of the latest step.
  struct Probe : Component {
    CharacterController* mover = nullptr;
    glm::vec3 seen{0.0f};
    void FixedUpdate() override {
      mover->Move({0.1f, -0.2f, 0.1f});
      seen = mover->velocity();
    }
  };
  auto* probe = c->gameObject()->AddComponent<Probe>();
  probe->mover = c;
  // The first step still settles the capsule from y = 1.1 and closes the last 0.1 to the wall. By
  // the last one, x and y are blocked and z alone advances, at 0.1 / 0.02 = 5 units per second.
  frames(3);
  EXPECT_NEAR(probe->seen.x, 0.0f, 1e-3f) << "blocked by the wall";
  EXPECT_NEAR(probe->seen.y, 0.0f, 1e-3f) << "standing";
  EXPECT_NEAR(probe->seen.z, 0.1f / 0.02f, 1e-2f);
}

TEST_F(CharacterTest, DisabledItIsOutOfTheWorldAndStillTeleports) {
  StaticMesh(FlatGrid(10));
  CharacterController* c = Character({0.0f, 1.1f, 0.0f});
  c->Move({0.0f, -0.1f, 0.0f});
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({0, 10, 0}, {0, -1, 0}, 20.0f, hit));
  EXPECT_EQ(hit.collider, c);

  c->SetEnabled(false);
  // A disabled controller ignores Move entirely: no flags and no displacement. The same downward
  // ray then finds the floor instead of the capsule.
  EXPECT_EQ(c->Move({5.0f, 0.0f, 0.0f}), Flags::None);
  EXPECT_FLOAT_EQ(Pos(c).x, 0.0f);
  ASSERT_TRUE(physics().Raycast({0, 10, 0}, {0, -1, 0}, 20.0f, hit));
  EXPECT_NE(hit.collider, c);

  // The transform is changed while the controller is off; after enabling, the move must start from
  // this position and not from where it was switched off.
  c->transform().SetPosition({3.0f, 1.1f, 3.0f});
  c->SetEnabled(true);
  c->Move({0.0f, -0.2f, 0.0f});
  EXPECT_NEAR(Pos(c).x, 3.0f, 1e-5f);
  EXPECT_TRUE(c->isGrounded());
  c->transform().SetPosition({-3.0f, 1.1f, -3.0f});
  c->Move({0.0f, -0.2f, 0.0f});
  EXPECT_NEAR(Pos(c).x, -3.0f, 1e-5f) << "a teleport while on also starts the next move there";
}

TEST_F(CharacterTest, StartingInsideGeometryIsPushedOut) {
  StaticMesh(BoxMesh({-5, -1, -5}, {5, 0, 5}));
  // The feet start at -0.3, inside a block whose top is at 0. The downward move must still end
  // with the centre lifted close to its resting height.
  CharacterController* c = Character({0.0f, 0.7f, 0.0f});
  c->Move({0.0f, -0.1f, 0.0f});
  EXPECT_GT(Pos(c).y, 0.95f);
}

// Overlaps tells beforehand whether a Move would shove the other capsule out of the way.
TEST_F(CharacterTest, TwoCapsulesOverlapExactlyWhenAMovePushesThemApart) {
  // Offsets place the second capsule relative to the first. For the slanted pair, the facing cap
  // centres are 0.8 apart sideways and 1.7 - 1 = 0.7 in height, a distance of 1.06, just over the
  // two radii. For the last case they are 0.3 and 0.6 apart, 0.67 in all, so the caps intersect.
  struct Case {
    const char* what;
    glm::vec3 offset;
    bool overlaps;
  };
  // Radius 0.5, height 2: side by side they touch at 1, stacked at 2.
  for (const Case& c : {Case{"same spot", {0, 0, 0}, true}, Case{"half inside", {0.6f, 0, 0.3f}, true},
                        Case{"just touching", {1.0f, 0, 0}, false}, Case{"apart", {1.3f, 0, 0}, false},
                        Case{"head under feet", {0, 1.9f, 0}, true}, Case{"one above the other", {0, 2.05f, 0}, false},
                        Case{"caps at a slant", {0.8f, 1.7f, 0}, false}, Case{"caps into each other", {0.3f, 1.6f, 0}, true}}) {
    SCOPED_TRACE(c.what);
    CharacterController* a = Character({0.0f, 5.0f, 0.0f});
    CharacterController* b = Character(glm::vec3(0.0f, 5.0f, 0.0f) + c.offset);
    EXPECT_EQ(a->Overlaps(*b), c.overlaps);
    EXPECT_EQ(b->Overlaps(*a), c.overlaps);
    b->SetEnabled(false);
    EXPECT_EQ(a->Overlaps(*b), c.overlaps) << "a switched-off capsule still has its shape";
    b->SetEnabled(true);
    const glm::vec3 before = Pos(a);
    // A zero move still resolves overlap, so any displacement here comes from the push alone. The
    // other capsule has to be enabled again first.
    a->Move({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(glm::length(Pos(a) - before) > 1e-3f, c.overlaps) << "Move pushes out of what overlaps";
    engine.Destroy(a->gameObject());
    engine.Destroy(b->gameObject());
    // Steps the engine after both Destroy calls, before the next case puts new capsules at the
    // same spot, where leftovers would distort the result.
    engine.Step(0.02f);
  }
}

}  // namespace
}  // namespace cw::test

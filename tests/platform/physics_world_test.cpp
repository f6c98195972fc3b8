/*
 * Checks the physics world through its queries and through the motion of rigid bodies. Tests place
 * colliders and crates, change them through components or transforms, run frames where simulation
 * is needed, and then cast rays or spheres or read body state. Toggling a collider or its object
 * must show in the next query without a frame, whereas the mesh collider tests run a frame after
 * each edit before they query. Expected values follow from box faces, gravity of 9.81 and the 0.02
 * s fixed step.
 */
#include <gtest/gtest.h>

#include "platform/physics/hinge_joint.hpp"
#include "physics_fixture.hpp"

namespace cw::test {
namespace {

class PhysicsWorldTest : public PhysicsTest {
 protected:
  // Creates a dynamic box centred on the position. The collider is attached and sized before the
  // Rigidbody is added, and the returned body gives access to the object and its other components.
  Rigidbody* Crate(glm::vec3 position, glm::vec3 size = glm::vec3(1.0f)) {
    GameObject* o = engine.CreateObject("Crate");
    o->transform().SetPosition(position);
    o->AddComponent<BoxCollider>()->size = size;
    return o->AddComponent<Rigidbody>();
  }
};

TEST_F(PhysicsWorldTest, EachFixedStepAdvancesTheSimulationOnce) {
  Rigidbody* body = Crate({0.0f, 50.0f, 0.0f});
  frames(1, 0.1f);  // five fixed steps in one frame
  EXPECT_NEAR(body->velocity().y, -9.81f * 0.1f, 1e-3f);
  frames(5, 0.01f);  // half a step per frame: 2 or 3 steps
  // The 0.05 s added here hold two or three steps, for 7 or 8 in all, or 0.14 to 0.16 s of
  // falling. The tolerance of one step's gain, 0.196, accepts either count.
  EXPECT_NEAR(body->velocity().y, -9.81f * 0.16f, 0.02f * 9.81f + 1e-3f);
}

TEST_F(PhysicsWorldTest, RaysAndSphereCastsNameTheColliderAndItsParent) {
  GameObject* marker = engine.CreateObject("Marker");
  marker->SetTag("CheckPoint");
  BoxCollider* box = StaticBox({0.0f, 0.5f, 5.0f}, glm::vec3(1.0f), marker);
  MeshCollider* ground = StaticMesh(FlatGrid(10, 0.0f, -5.0f, 0.0f));

  RaycastHit hit;
  // The direction has length 2 on purpose: distance must still come back in world units, 4.5 to
  // the box face at z = 4.5, and not as a multiple of the vector.
  ASSERT_TRUE(physics().Raycast({0.0f, 0.5f, 0.0f}, {0.0f, 0.0f, 2.0f}, 10.0f, hit));
  EXPECT_EQ(hit.collider, box);
  EXPECT_EQ(hit.collider->gameObject()->parent()->tag(), "CheckPoint");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  EXPECT_FALSE(physics().Raycast({0.0f, 0.5f, 0.0f}, {0.0f, 0.0f, 1.0f}, 4.4f, hit)) << "short of it";

  // Distance is how far the sphere's centre travels: from y = 2 down to 0.5, where a radius of 0.5
  // meets the ground, gives 1.5. The hit point itself lies on the surface at y = 0.
  ASSERT_TRUE(physics().SphereCast({0.0f, 2.0f, 2.0f}, 0.5f, {0.0f, -1.0f, 0.0f}, 5.0f, hit));
  EXPECT_EQ(hit.collider, ground);
  EXPECT_NEAR(hit.distance, 1.5f, 0.02f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
  EXPECT_NEAR(hit.point.y, 0.0f, 0.02f);

  // Results come nearest first: the box top at y = 1 is 2 away from the origin at y = 3, the
  // ground 3 away.
  const auto all = physics().RaycastAll({0.0f, 3.0f, 5.0f}, {0.0f, -1.0f, 0.0f}, 10.0f);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].collider, box);
  EXPECT_EQ(all[1].collider, ground);
  EXPECT_LT(all[0].distance, all[1].distance);
}

TEST_F(PhysicsWorldTest, TriggerVolumesAreSeenOnlyWhenAsked) {
  BoxCollider* volume = StaticBox({0.0f, 0.0f, 3.0f}, glm::vec3(1.0f));
  volume->isTrigger = true;
  BoxCollider* wall = StaticBox({0.0f, 0.0f, 6.0f}, glm::vec3(1.0f));
  // The volume's near face at z = 2.5 lies before the wall's at 5.5. Counting triggers therefore
  // returns the volume, and ignoring them lets the cast go on to the wall.
  struct Case {
    QueryTriggers mode;
    Collider* expected;
  };
  for (const Case& c : {Case{QueryTriggers::Collide, volume}, Case{QueryTriggers::Ignore, wall}}) {
    RaycastHit ray, sphere;
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 10.0f, ray, c.mode));
    ASSERT_TRUE(physics().SphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, 10.0f, sphere, c.mode));
    EXPECT_EQ(ray.collider, c.expected);
    EXPECT_EQ(sphere.collider, c.expected);
  }
}

TEST_F(PhysicsWorldTest, CastsFromInsideAColliderSeePastIt) {
  GameObject* ball = engine.CreateObject("Ball");
  ball->AddComponent<SphereCollider>()->radius = 1.0f;
  MeshCollider* ground = StaticMesh(FlatGrid(10, -3.0f));
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, -1, 0}, 10.0f, hit));
  EXPECT_EQ(hit.collider, ground);
  // The whole sphere of radius 0.5 starts within the ball of radius 1, so an initial overlap must
  // not be reported as a hit at distance zero.
  ASSERT_TRUE(physics().SphereCast({0, 0, 0}, 0.5f, {0, -1, 0}, 10.0f, hit));
  EXPECT_EQ(hit.collider, ground);
}

TEST_F(PhysicsWorldTest, MeshColliderFollowsItsMeshAndItsObject) {
  auto mesh = FlatGrid(10);
  MeshCollider* chunk = StaticMesh(mesh);
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({0, 5, 0}, {0, -1, 0}, 10.0f, hit));
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);

  // A chunk edit refills the same mesh in place.
  auto raised = FlatGrid(10, 2.0f);
  // The swaps need vectors they can exchange contents with, so the raised grid's data is copied
  // into locals first. The collider keeps pointing at the same Mesh object and has to notice the
  // changed contents.
  std::vector<glm::vec3> v = raised->vertices();
  std::vector<int> t = raised->GetTriangles(0);
  mesh->SwapVertices(v);
  mesh->SwapTriangles(t, 0);
  frames(1);
  ASSERT_TRUE(physics().Raycast({0, 5, 0}, {0, -1, 0}, 10.0f, hit));
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-4f);

  // Here the pointer itself changes, unlike the in-place edit above.
  chunk->sharedMesh = FlatGrid(10, 1.0f);
  frames(1);
  ASSERT_TRUE(physics().Raycast({0, 5, 0}, {0, -1, 0}, 10.0f, hit));
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);

  // The object's offset adds to the mesh height: 1.0 - 0.5 = 0.5.
  chunk->transform().SetPosition({0.0f, -0.5f, 0.0f});
  frames(1);
  ASSERT_TRUE(physics().Raycast({0, 5, 0}, {0, -1, 0}, 10.0f, hit));
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);

  chunk->sharedMesh = std::make_shared<Mesh>();
  frames(1);
  EXPECT_FALSE(physics().Raycast({0, 5, 0}, {0, -1, 0}, 10.0f, hit)) << "an empty mesh holds nothing";
}

TEST_F(PhysicsWorldTest, DisabledCollidersAndInactiveObjectsLeaveTheWorld) {
  BoxCollider* box = StaticBox({0.0f, 0.0f, 3.0f}, glm::vec3(1.0f));
  RaycastHit hit;
  // Repeats the same ray after each change. No frame runs in between, so enabling, activating and
  // destroying must reach the query at once.
  auto hits = [&] { return physics().Raycast({0, 0, 0}, {0, 0, 1}, 10.0f, hit); };
  ASSERT_TRUE(hits());
  box->SetEnabled(false);
  EXPECT_FALSE(hits());
  box->SetEnabled(true);
  EXPECT_TRUE(hits());
  box->gameObject()->SetActive(false);
  EXPECT_FALSE(hits());
  box->gameObject()->SetActive(true);
  EXPECT_TRUE(hits());
  engine.DestroyImmediate(box->gameObject());
  EXPECT_FALSE(hits());
}

TEST_F(PhysicsWorldTest, BodyFallsAndRestsOnABox) {
  StaticBox({0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
  Rigidbody* body = Crate({0.0f, 5.0f, 0.0f});
  frames(200);
  // The floor's top is at y = 0, so a unit crate rests with its centre at half its size.
  EXPECT_NEAR(body->transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(glm::length(body->velocity()), 0.0f, 0.05f);
}

TEST_F(PhysicsWorldTest, BodyRebuildsWhenItsCollidersChange) {
  Rigidbody* body = Crate({0.0f, 50.0f, 0.0f});
  frames(10);
  const float speed = body->velocity().y;
  auto* box = body->gameObject()->GetComponent<BoxCollider>();
  // Switching the collider off and on and then resizing it makes the body take up a new shape in
  // mid-air. If that reset the motion, one more step would leave a speed of only about 0.2,
  // against roughly 2 after the first ten.
  box->SetEnabled(false);
  box->SetEnabled(true);
  box->size = glm::vec3(2.0f);
  frames(1);
  EXPECT_LT(body->velocity().y, speed) << "keeps its speed and falls on";
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast(body->transform().position() + glm::vec3(0, 5, 0), {0, -1, 0}, 10.0f, hit));
  EXPECT_EQ(hit.collider, box);
  // The ray starts 5 above the centre, and the resized crate reaches 1 above it, leaving 4.
  EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
}

TEST_F(PhysicsWorldTest, ImpulseAtAPointPushesAndTurns) {
  Rigidbody* body = Crate({0.0f, 5.0f, 0.0f});
  body->useGravity = false;
  // The push along z acts 0.5 to the side along x, giving a turning impulse of 0.5 * 2 = 1 about
  // y. Both velocities are readable before a step has run.
  body->AddForceAtPosition({0.0f, 0.0f, 2.0f}, {0.5f, 5.0f, 0.0f}, ForceMode::Impulse);
  EXPECT_NEAR(body->velocity().z, 2.0f, 1e-4f) << "mass 1";
  EXPECT_GT(std::abs(body->angularVelocity().y), 0.1f) << "off centre";
  frames(10);
  // Ten steps of 0.02 s at 2 units per second give 0.4. Gravity is off, so the height must not
  // change.
  EXPECT_NEAR(body->transform().position().z, 0.4f, 0.02f);
  EXPECT_NEAR(body->transform().position().y, 5.0f, 1e-4f);

  body->freezeRotation = true;
  // Clears the spin left by the first impulse, so that rotation seen afterwards could come only
  // from the second. Its point uses z = 0.4 because the body has drifted there.
  body->SetAngularVelocity(glm::vec3(0.0f));
  body->AddForceAtPosition({0.0f, 0.0f, 2.0f}, {0.5f, 5.0f, 0.4f}, ForceMode::Impulse);
  frames(1);
  EXPECT_NEAR(glm::length(body->angularVelocity()), 0.0f, 1e-4f);
}

TEST_F(PhysicsWorldTest, KinematicBodiesFollowTheirTransformUntilSwitchedOff) {
  Rigidbody* body = Crate({0.0f, 5.0f, 0.0f});
  body->isKinematic = true;
  frames(20);
  EXPECT_FLOAT_EQ(body->transform().position().y, 5.0f);
  // The impulse must have no effect now, nor be kept for later: if it were released when the body
  // turns dynamic, the crate would shoot up instead of falling below 5.9.
  body->AddForce({0.0f, 100.0f, 0.0f}, ForceMode::Impulse);
  body->transform().SetPosition({2.0f, 6.0f, 0.0f});
  frames(1);
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({2.0f, 10.0f, 0.0f}, {0, -1, 0}, 10.0f, hit));
  EXPECT_NEAR(hit.point.y, 6.5f, 1e-3f);
  EXPECT_FLOAT_EQ(body->transform().position().y, 6.0f);

  body->isKinematic = false;
  frames(10);
  EXPECT_LT(body->transform().position().y, 5.9f);
}

TEST_F(PhysicsWorldTest, HingedBodySwingsAboutItsAnchor) {
  // A bar hanging sideways from a world hinge at its left end falls around it.
  Rigidbody* bar = Crate({1.0f, 5.0f, 0.0f}, {2.0f, 0.2f, 0.2f});
  auto* hinge = bar->gameObject()->AddComponent<HingeJoint>();
  // The anchor is local to the bar: from the centre at x = 1 it lands on the world point (0, 5,
  // 0), so the centre must stay 1 away from there. A drop below 4.5 means a swing of more than 30
  // degrees.
  hinge->anchor = {-1.0f, 0.0f, 0.0f};
  hinge->axis = {0.0f, 0.0f, 1.0f};
  frames(25);
  const glm::vec3 p = bar->transform().position();
  EXPECT_NEAR(glm::length(p - glm::vec3(0.0f, 5.0f, 0.0f)), 1.0f, 0.02f) << "stays on the hinge";
  EXPECT_LT(p.y, 4.5f);
  EXPECT_GT(std::abs(hinge->angle()), 30.0f);

  Rigidbody* door = Crate({5.0f, 5.0f, 0.0f}, {2.0f, 0.2f, 0.2f});
  auto* limited = door->gameObject()->AddComponent<HingeJoint>();
  limited->anchor = {-1.0f, 0.0f, 0.0f};
  limited->axis = {0.0f, 0.0f, 1.0f};
  limited->useLimits = true;
  // Limits are in degrees. At 20 the door's centre, 1 from its hinge, has dropped sin(20) = 0.34
  // to about 4.66; the checks allow roughly two degrees of give.
  limited->minAngle = -20.0f;
  limited->maxAngle = 20.0f;
  frames(50);
  EXPECT_LE(std::abs(limited->angle()), 22.0f);
  EXPECT_GT(door->transform().position().y, 4.6f);
}

TEST_F(PhysicsWorldTest, FallingBodyEntersATriggerOnce) {
  BoxCollider* volume = StaticBox({0.0f, 2.0f, 0.0f}, {4.0f, 1.0f, 4.0f});
  volume->isTrigger = true;
  StaticBox({0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
  Rigidbody* body = Crate({0.0f, 5.0f, 0.0f}, glm::vec3(0.5f));
  auto* seen = body->gameObject()->AddComponent<TriggerCounter>();
  frames(150);
  // The crate overlaps the volume over several steps while falling through, yet only the first
  // contact counts. It then comes to rest on the floor, well below the volume.
  EXPECT_EQ(seen->entered.size(), 1u);
  EXPECT_LT(body->transform().position().y, 1.0f) << "a trigger does not hold it";
}

}  // namespace
}  // namespace cw::test

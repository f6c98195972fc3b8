/*
 * Checks the transform's conventions: how child poses follow their parents, how Euler angles map
 * to axes and back, and what turning and reparenting keep. Each test sets poses on engine objects
 * and compares the resulting positions, axes or angles with values worked out by hand. Comparisons
 * allow a small tolerance, because the results pass through floating-point rotations. The
 * parameterised suites run one body over a table of angles.
 */
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine_fixture.hpp"

namespace cw::test {
namespace {

// Compares by distance, so the tolerance bounds the error of the whole vector, not of a single
// component.
void expectNear(glm::vec3 actual, glm::vec3 expected, const char* what = "", float tolerance = 1e-4f) {
  EXPECT_LT(glm::distance(actual, expected), tolerance)
      << what << " (" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
      << expected.y << ", " << expected.z << ")";
}

// A quaternion and its negative describe the same rotation, hence the absolute value: a dot
// product near 1 or near -1 both count as equal.
bool sameRotation(glm::quat a, glm::quat b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f; }

TEST_F(EngineTest, ChildWorldPositionFollowsParentPositionRotationAndScale) {
  GameObject* parent = engine.CreateObject("parent");
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetEulerAngles({0, 90, 0});
  parent->transform().SetLocalScale(glm::vec3(2.0f));
  GameObject* child = engine.CreateObject("child", parent);
  // The parent's scale makes the offset (2, 0, 0), its turn makes that (0, 0, -2), and its
  // position gives (10, 0, -2).
  child->transform().SetLocalPosition({1, 0, 0});

  expectNear(child->transform().position(), {10, 0, -2}, "parent's +x points to world -z after a 90 degree turn");
  expectNear(child->transform().InverseTransformPoint(child->transform().TransformPoint({3, 4, 5})), {3, 4, 5});
  expectNear(child->transform().forward(), {1, 0, 0}, "forward turned with the parent");

  // Four units above the parent, divided by its scale of 2, leave a local height of 2; the turn
  // about the vertical does not affect it.
  child->transform().SetPosition({10, 4, 0});
  expectNear(child->transform().localPosition(), {0, 2, 0}, "setting world position solves for the local one");
}

struct EulerCase {
  glm::vec3 degrees;
  glm::vec3 reported;
};

class EulerRoundTrip : public EngineTest, public ::testing::WithParamInterface<EulerCase> {};

TEST_P(EulerRoundTrip, AnglesComeBackInZeroTo360) {
  GameObject* obj = engine.CreateObject("obj");
  obj->transform().SetEulerAngles(GetParam().degrees);
  // Different angle triples can mean the same rotation, so the rotation is checked first and the
  // exact triple after it.
  EXPECT_TRUE(sameRotation(QuaternionFromEuler(obj->transform().eulerAngles()), obj->transform().rotation()));
  expectNear(obj->transform().eulerAngles(), GetParam().reported, "degrees", 1e-3f);
}

// Angles are reported wrapped into one turn: -30 comes back as 330, and 450 as 90. In the
// straight-down case the yaw of 30 less the roll of 20 leaves a yaw of 10 and no roll.
INSTANTIATE_TEST_SUITE_P(Cases, EulerRoundTrip,
                         ::testing::Values(EulerCase{{30, 45, 60}, {30, 45, 60}},
                                           EulerCase{{-30, -90, 10}, {330, 270, 10}},
                                           EulerCase{{0, 450, 0}, {0, 90, 0}},
                                           EulerCase{{89, 120, -45}, {89, 120, 315}},
                                           // Straight down: yaw and roll share an axis; roll folds into yaw.
                                           EulerCase{{90, 30, 20}, {90, 10, 0}}));

struct BasisCase {
  glm::vec3 degrees;
  glm::vec3 forward;
  glm::vec3 right;
  glm::vec3 up;
};

class EulerConvention : public EngineTest, public ::testing::WithParamInterface<BasisCase> {};

TEST_P(EulerConvention, AxesTurnAsTheGameExpects) {
  GameObject* obj = engine.CreateObject("obj");
  obj->transform().SetEulerAngles(GetParam().degrees);
  expectNear(obj->transform().forward(), GetParam().forward, "forward");
  expectNear(obj->transform().right(), GetParam().right, "right");
  expectNear(obj->transform().up(), GetParam().up, "up");
}

// The last case tells the order apart. Pitching first points forward to -y, where the yaw leaves
// it; with the yaw first, forward would lie on the pitch axis and stay at +x.
INSTANTIATE_TEST_SUITE_P(Cases, EulerConvention,
                         ::testing::Values(BasisCase{{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   // yaw right
                                           BasisCase{{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},   // pitch down
                                           BasisCase{{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},   // roll
                                           // Z first, then X, then Y: pitched down, then turned.
                                           BasisCase{{90, 90, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}}));

TEST_F(EngineTest, RotateInOwnOrWorldAxes) {
  GameObject* obj = engine.CreateObject("obj");
  obj->transform().SetEulerAngles({90, 0, 0});
  // After the pitch its own up axis is world +z, and a quarter turn about that carries forward
  // from -y to +x.
  obj->transform().Rotate({0, 1, 0}, 90, Space::Self);
  expectNear(obj->transform().forward(), {1, 0, 0}, "about its own (tipped) up axis");

  // Set again because Rotate adds to the current rotation.
  obj->transform().SetEulerAngles({90, 0, 0});
  obj->transform().Rotate({0, 1, 0}, 90, Space::World);
  expectNear(obj->transform().forward(), {0, -1, 0}, "about the world's vertical: still looking down");
}

TEST_F(EngineTest, ReparentingKeepsWorldPoseOrLocalPose) {
  GameObject* parent = engine.CreateObject("parent");
  parent->transform().SetPosition({0, 5, 0});
  parent->transform().SetEulerAngles({0, 90, 0});
  parent->transform().SetLocalScale(glm::vec3(2.0f));

  GameObject* kept = engine.CreateObject("kept");
  kept->transform().SetPosition({1, 2, 3});
  // By default the world pose is kept, so the local one must make up for the parent: a world scale
  // of 1 under a parent of scale 2 needs a local scale of 0.5.
  kept->SetParent(parent);
  expectNear(kept->transform().position(), {1, 2, 3});
  expectNear(kept->transform().eulerAngles(), {0, 0, 0});
  expectNear(kept->transform().lossyScale(), {1, 1, 1});

  GameObject* local = engine.CreateObject("local");
  local->transform().SetPosition({1, 0, 0});
  // With false the local pose stays and the world pose changes: (1, 0, 0) doubles, turns to (0, 0,
  // -2) and moves up by 5.
  local->SetParent(parent, false);
  expectNear(local->transform().localPosition(), {1, 0, 0});
  expectNear(local->transform().position(), {0, 5, -2});

  // Refused calls leave the hierarchy as it was. A loop of parents would have no root from which
  // world poses could be worked out.
  local->SetParent(local);
  EXPECT_EQ(local->parent(), parent) << "an object cannot become its own parent";
  parent->SetParent(kept);
  EXPECT_EQ(parent->parent(), nullptr) << "nor a child of its own child";
}

}  // namespace
}  // namespace cw::test

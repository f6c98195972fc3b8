/*
 * Checks the scenery the way the physics meets it. The fixture's tests build templates in one
 * fixed cell, then cast rays at them or let them run, and look at which object was hit, whether it
 * is a trigger and which tag its parent carries. The last test needs no engine: it gives collider
 * descriptions to the block model parser and checks what is refused and which defaults apply.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/block_model.hpp"
#include "game/fly_arrow.hpp"
#include "game/scenery_templates.hpp"
#include "platform/headless_runner.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

// Every template stands in the cell whose corner is (10, 5, 10), as the world places them.
const glm::vec3 kCell(10.5f, 5.0f, 10.5f);

// Only the scenery templates are registered and no scene is loaded, so a ray finds nothing but
// what the test itself has placed.
class SceneryTemplatesTest : public testing::Test {
 protected:
  SceneryTemplatesTest() : runner(EngineConfig{dir.path(), DefaultAssetDirectory()}) { RegisterSceneryTemplates(engine()); }
  Engine& engine() { return runner.engine(); }
  PhysicsWorld& physics() { return PhysicsWorld::Of(engine()); }

  test::TempDir dir;
  HeadlessRunner runner;
};

// What the play character meets: a walk into the object at a height, or a ray down from feet.
TEST_F(SceneryTemplatesTest, CharactersMeetTheTaggedPartsWhereTheyWalkAndStand) {
  struct Case {
    const char* name;
    glm::vec3 from;  // relative to the cell's bottom centre
    glm::vec3 direction;
    float length;
    const char* hitObject;
    bool trigger;
    const char* parentTag;  // "" for a hit on the root
  };
  const glm::vec3 down(0, -1, 0);
  const glm::vec3 east(1, 0, 0);
  // Lengths are chosen against the cell. A ray from x -2 with length 1.5 ends at -0.5, the cell's
  // near side, so those triggers must reach that far; 1.6 ends just inside it, and the Lamp's 2.0
  // goes to the middle. The Trampoline ray covers heights 0.45 to 0.25, so the pad's top must lie
  // between them.
  const std::vector<Case> cases = {
      {"Finish", {-2.0f, 0.3f, 0.0f}, east, 1.5f, "Trigger", true, "Finish"},
      {"Finish", {-2.0f, 2.3f, 0.0f}, east, 1.5f, "Trigger", true, "Finish"},
      {"CheckPoint", {-2.0f, 1.0f, 0.0f}, east, 1.5f, "Trigger", true, "CheckPoint"},
      // Standing on the pad, the feet ray of 0.2 finds it.
      {"Trampoline", {0.3f, 0.45f, -0.2f}, down, 0.2f, "Pad", false, "Trampoline"},
      {"ArrowShooter", {-2.0f, 0.5f, 0.0f}, east, 1.6f, "ArrowShooter", false, ""},
      {"Lamp", {-2.0f, 1.5f, 0.0f}, east, 2.0f, "Lamp", false, ""},
      {"Bush", {0.0f, 1.0f, 0.0f}, down, 0.5f, "Bush", false, ""},
  };
  for (const Case& c : cases) {
    GameObject* root = engine().Instantiate(c.name, kCell);
    ASSERT_NE(root, nullptr) << c.name;
    RaycastHit hit;
    // Triggers are asked for explicitly, because the Finish and CheckPoint parts to be found are
    // triggers and not solid.
    ASSERT_TRUE(physics().Raycast(kCell + c.from, c.direction, c.length, hit, QueryTriggers::Collide)) << c.name;
    GameObject* touched = hit.collider->gameObject();
    EXPECT_EQ(touched->name(), c.hitObject) << c.name;
    EXPECT_EQ(hit.collider->isTrigger, c.trigger) << c.name;
    const std::string parentTag = touched->parent() ? touched->parent()->tag() : "";
    EXPECT_EQ(parentTag, c.parentTag) << c.name;
    // Removed at once, since the next template stands in the same cell and its ray could hit this
    // one instead.
    engine().DestroyImmediate(root);
  }
}

TEST_F(SceneryTemplatesTest, FlowersAreWalkedThrough) {
  GameObject* flower = engine().Instantiate("Flower", kCell);
  ASSERT_NE(flower, nullptr);
  RaycastHit hit;
  // The ray runs from 2 in front of the middle to 2 behind it, so a solid part anywhere along that
  // line would stop it.
  EXPECT_FALSE(physics().Raycast(kCell + glm::vec3(-2.0f, 0.3f, 0.0f), glm::vec3(1, 0, 0), 4.0f, hit));
}

TEST_F(SceneryTemplatesTest, ShooterArrowsCarryTheirVolumeUnderTheArrowTag) {
  GameObject* shooter = engine().Instantiate(kArrowShooterTemplate, kCell);
  ASSERT_NE(shooter, nullptr);
  EXPECT_EQ(shooter->tag(), "Arrow");
  // Three frames of a whole second each give the shooter time to fire.
  runner.RunFrames(3, 1.0f);
  ASSERT_GT(shooter->childCount(), 0);
  // The newest child is last. The shooter may have other children, so the component check below
  // confirms that this one is an arrow.
  GameObject* arrow = shooter->GetChild(shooter->childCount() - 1);
  ASSERT_NE(arrow->GetComponent<FlyArrow>(), nullptr);
  auto* volume = arrow->GetComponent<Collider>();
  ASSERT_NE(volume, nullptr);
  EXPECT_TRUE(volume->isTrigger);
  // The volume is recognised by its parent's tag, so an arrow has to stay a child of the shooter.
  EXPECT_EQ(arrow->parent()->tag(), "Arrow");
}

TEST(BlockModelColliders, BadColliderEntriesAreRefusedWithTheNodeName) {
  // Each entry breaks one rule: number of sizes, sign, two shapes, no shape, radius type, trigger
  // type, entry type.
  const std::vector<std::string> bad = {
      R"({"name": "N", "colliders": [{"box": {"size": [1, 2]}}]})",
      R"({"name": "N", "colliders": [{"box": {"size": [1, -1, 1]}}]})",
      R"({"name": "N", "colliders": [{"box": {}, "sphere": {}}]})",
      R"({"name": "N", "colliders": [{}]})",
      R"({"name": "N", "colliders": [{"sphere": {"radius": "big"}}]})",
      R"({"name": "N", "colliders": [{"box": {}, "trigger": 1}]})",
      R"({"name": "N", "colliders": [7]})",
  };
  for (const std::string& text : bad) {
    const auto model = ParseBlockModel(text);
    // An entry wrongly accepted fails here too, since its error text is empty and cannot contain
    // the node's name.
    EXPECT_NE(model.error().find("N:"), std::string::npos) << text << " -> " << model.error();
  }
  // Besides a fully described sphere, this holds an empty box, which must become a unit cube that
  // is not a trigger.
  const auto good = ParseBlockModel(
      R"({"colliders": [{"sphere": {"center": [0, 1, 0], "radius": 0.25}, "trigger": true}, {"box": {}}]})");
  ASSERT_EQ(good.error(), "");
  ASSERT_EQ(good->colliders.size(), 2u);
  EXPECT_EQ(good->colliders[0].shape, ModelCollider::Shape::Sphere);
  EXPECT_EQ(good->colliders[0].radius, 0.25f);
  EXPECT_TRUE(good->colliders[0].trigger);
  EXPECT_EQ(good->colliders[1].size, glm::vec3(1.0f));
  EXPECT_FALSE(good->colliders[1].trigger);
}

}  // namespace
}  // namespace cw

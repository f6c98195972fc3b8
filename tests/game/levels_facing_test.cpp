/*
 * Loads a built-in level into a headless play scene and measures how far the finish and the first
 * real leg of its route lie from the starting camera's view. The test is instantiated from the
 * asset store's own list, so the cases follow the packaged levels. The level's JSON supplies both
 * the route and the optional text that turns the finish check round. Angles are taken on the
 * ground plane by one helper, which both checks share.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "app/scenes.hpp"
#include "game/game_manager.hpp"
#include "game/scene_names.hpp"
#include "platform/headless_runner.hpp"
#include "platform/render/camera_component.hpp"
#include "storage/level_folders.hpp"
#include "support/route_bot.hpp"
#include "support/temp_dir.hpp"
#include "world/object_names.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

constexpr float kMaxTurnDegrees = 60.0f;
// Route points this close to the start are the first steps off the spawn, not the way on.
constexpr float kFirstLegDistance = 2.5f;

std::vector<std::string> BuiltInLevels() { return AssetStore(DefaultAssetDirectory()).List(LevelFolders::BuiltIn); }

// Degrees between two directions on the ground plane.
float turnBetween(glm::vec3 a, glm::vec3 b) {
  // Dropping y keeps slopes and height differences out of the angle. Both vectors need some
  // horizontal length, as a zero one cannot be normalized.
  const glm::vec2 u = glm::normalize(glm::vec2(a.x, a.z));
  const glm::vec2 v = glm::normalize(glm::vec2(b.x, b.z));
  // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN, hence
  // the clamp. Facing (0, 1) with a target at (1, 1) gives 0.707, which is 45 degrees.
  return glm::degrees(std::acos(std::clamp(glm::dot(u, v), -1.0f, 1.0f)));
}

// A player standing at the start of a built-in level looks at its course: the finish lies ahead
// (or the level's description says why it cannot), and the route's first leg leads away ahead.
class LevelsFacingTest : public testing::TestWithParam<std::string> {
 protected:
  test::TempDir dir;
};

TEST_P(LevelsFacingTest, TheStartLooksAlongTheCourse) {
  const std::string name = GetParam();
  AssetStore assets(DefaultAssetDirectory());
  const auto text = assets.ReadText("levels/" + name + ".json");
  ASSERT_TRUE(text) << "no description for " << name;
  const nlohmann::json description = nlohmann::json::parse(*text);

  HeadlessRunner runner(EngineConfig{dir.path(), DefaultAssetDirectory()});
  RegisterTemplates(runner.engine());
  RegisterScenes(runner.engine());
  ASSERT_TRUE(runner.LoadScene(SceneNames::Play));
  // The name goes in before the two frames below, after which the world and its player have to
  // exist.
  GameManager::Instance(runner.engine())->loadName = name;
  runner.RunFrames(2);
  World* world = World::Instance(runner.engine());
  ASSERT_TRUE(world && world->player) << name << " did not start";
  auto* camera = world->player->GetComponentInChildren<CameraComponent>();
  ASSERT_NE(camera, nullptr);
  const glm::vec3 view = camera->transform().forward();
  const glm::vec3 start = world->player->transform().position();

  const GameObject* finish = nullptr;
  for (const GameObject* obj : world->scenerObj) {
    if (obj && obj->tag() == Tags::Finish) finish = obj;
  }
  ASSERT_NE(finish, nullptr) << name << " has no finish";
  const float finishTurn = turnBetween(view, finish->transform().position() - start);
  // A missing key reads as empty, and the finish must then lie within 60 degrees. With a reason
  // given, the angle must exceed 60, so the exemption cannot outlive its cause.
  const std::string why = description.value("finishOutOfView", std::string());
  if (why.empty()) {
    EXPECT_LE(finishTurn, kMaxTurnDegrees) << name << ": the finish lies " << finishTurn
                                           << " degrees off the starting view";
  } else {
    EXPECT_GT(finishTurn, kMaxTurnDegrees) << name << ": the finish is in view, so \"finishOutOfView\" is stale";
  }

  const auto route = test::ParseRoute(description);
  const test::Waypoint* firstLeg = nullptr;
  for (const test::Waypoint& w : route) {
    // Takes the first point more than 2.5 away horizontally: with points at 1, 2 and 4, the third
    // one is chosen. The pointer refers into route, which has to stay alive and unchanged.
    if (glm::length(glm::vec2(w.at.x - start.x, w.at.z - start.z)) > kFirstLegDistance) {
      firstLeg = &w;
      break;
    }
  }
  ASSERT_NE(firstLeg, nullptr) << name << ": the route never leaves the start";
  const float legTurn = turnBetween(view, firstLeg->at - start);
  EXPECT_LE(legTurn, kMaxTurnDegrees) << name << ": the way on leaves " << legTurn << " degrees off the starting view";
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, LevelsFacingTest, testing::ValuesIn(BuiltInLevels()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace cw

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/scenes.hpp"
#include "game/game_manager.hpp"
#include "game/scene_names.hpp"
#include "level_icons/course_points.hpp"
#include "platform/headless_runner.hpp"
#include "storage/level_folders.hpp"
#include "support/temp_dir.hpp"
#include "world/world.hpp"

namespace cw::tools {
namespace {

glm::vec3 cell(const nlohmann::json& at) { return {at[0].get<float>(), at[1].get<float>(), at[2].get<float>()}; }

// What an icon frames, read from each built-in level as the game opened it, against the level's
// description: the start and the finish it names, and every column its boxes change.
TEST(CoursePointsTest, BuiltInLevelsGiveTheirStartFinishAndBoxes) {
  const AssetStore assets(DefaultAssetDirectory());
  for (const std::string& level : assets.List(LevelFolders::BuiltIn)) {
    const auto desc = nlohmann::json::parse(std::ifstream(assets.root() / "levels" / (level + ".json")));
    test::TempDir dir;
    HeadlessRunner runner(EngineConfig{dir.path(), DefaultAssetDirectory()});
    RegisterTemplates(runner.engine());
    RegisterScenes(runner.engine());
    ASSERT_TRUE(runner.LoadScene(SceneNames::Play));
    GameManager::Instance(runner.engine())->loadName = level;
    runner.RunFrames(1);
    const auto course = ReadCourse(*World::Instance(runner.engine()));
    ASSERT_TRUE(course.has_value()) << level;

    EXPECT_EQ(course->start, cell(desc["spawn"]) + glm::vec3(0.5f, 2.0f, 0.5f)) << level;
    for (const auto& item : desc["scenery"]) {
      if (item["object"] == "Finish") {
        EXPECT_EQ(course->finish, cell(item["at"]) + glm::vec3(0.5f, 0.0f, 0.5f)) << level;
      }
    }
    glm::vec3 low(1e9f), high(-1e9f);
    for (const glm::vec3& p : course->course) {
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
    // The finish's posts stand above its foot, so its drawn boxes reach higher.
    EXPECT_GT(high.y, course->finish.y + 1.0f) << level;
    for (const auto& box : desc["boxes"]) {
      const glm::vec3 a = cell(box["from"]), b = cell(box["to"]);
      EXPECT_LE(low.x, std::min(a.x, b.x)) << level;
      EXPECT_LE(low.z, std::min(a.z, b.z)) << level;
      EXPECT_GE(high.x, std::max(a.x, b.x) + 1.0f) << level;
      EXPECT_GE(high.z, std::max(a.z, b.z) + 1.0f) << level;
    }
  }
}

}  // namespace
}  // namespace cw::tools

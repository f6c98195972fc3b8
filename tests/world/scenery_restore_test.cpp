/*
 * Writes a level file with a given scenery list, opens it in the play scene, saves it and compares
 * the list in the file with the one put in. Records that cannot be placed in the world must still
 * reach the saved file, so the number of placed objects and the number of saved records are
 * checked separately.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "app/scenes.hpp"
#include "game/game_manager.hpp"
#include "game/game_saves.hpp"
#include "game/scene_names.hpp"
#include "platform/headless_runner.hpp"
#include "platform/log.hpp"
#include "storage/level_fixtures.hpp"
#include "storage/nrbf_reader.hpp"
#include "storage/nrbf_writer.hpp"
#include "storage/save_system.hpp"
#include "support/temp_dir.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

// The largest coordinate that is still placed; one step further in either direction is skipped.
constexpr int kFar = MAX_SCENERY_COORDINATE;
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// The editor saves what it loads: a level's scenery list, opened in a level scene and saved at
// once, must come back with every record it had, exactly, and only the null slots gone.
TEST(SceneryRestoreTest, EveryRecordSurvivesOpeningAndSavingTheLevel) {
  using test::MakeScenery;
  // placed counts objects in the world, not records in the file. A null logLine means that the log
  // is not checked.
  struct Case {
    const char* what;
    SceneryList file;
    std::size_t placed;
    const char* logLine;
  };
  // The last argument of MakeScenery is the catalogue id. In the second case one of two records is
  // placed, in the third none of four, yet all of them must be in the saved file.
  const Case cases[] = {
      {"null slots first and in between",
       {nullptr, MakeScenery(5, 51, 5, 90.0f, 0), nullptr, MakeScenery(7, 51, 7, 0.0f, 1), nullptr},
       2,
       nullptr},
      {"an id this game's catalogue lacks",
       {MakeScenery(5, 51, 5, 45.0f, 250), MakeScenery(7, 51, 7, 0.0f, 1)},
       1,
       "Unknown scenery object 250 skipped"},
      {"coordinates no float holds",
       {MakeScenery(kIntMax, 51, 5, 0.0f, 1), MakeScenery(kIntMin, kIntMin, kIntMin, 0.0f, 1),
        MakeScenery(kFar + 1, 51, 5, 0.0f, 1), MakeScenery(5, 51, -kFar - 1, 0.0f, 1)},
       0,
       "is out of range, skipped"},
      {"coordinates a float holds exactly",
       {MakeScenery(kFar, 51, -kFar, 30.0f, 1), MakeScenery(kFar - 1, 3, 5, 0.0f, 1), MakeScenery(-7, -1, 123, 0.0f, 2)},
       3,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    HeadlessRunner runner(EngineConfig{dir.path(), DefaultAssetDirectory()});
    RegisterTemplates(runner.engine());
    RegisterScenes(runner.engine());
    const auto file = SaveSystem::CreatedLevelsFolder(runner.engine().files()) / "Props.txt";
    ASSERT_TRUE(runner.engine().files().CreateFolder(file.parent_path()));
    // The level has to be on disk before the frame below runs, because that is when it is opened.
    ASSERT_TRUE(runner.engine().files().WriteAll(file, WriteLevel(*test::MakeLevel("Props", {}, c.file))));

    // Starts before the scene loads so that messages about skipped records are caught.
    LogCapture log;
    ASSERT_TRUE(runner.LoadScene(SceneNames::Play));
    GameManager* gm = GameManager::Instance(runner.engine());
    // The GameManager is fetched after the scene has loaded, and the name must be set before the
    // first frame, which loads the level by it. It matches the file name without its extension.
    gm->loadName = "Props";
    gm->loadCreative = true;
    runner.RunFrames(1);
    World* world = World::Instance(runner.engine());
    ASSERT_TRUE(world && world->worldData);
    EXPECT_EQ(world->scenerObj.size(), c.placed);
    if (c.logLine) {
      const std::vector<std::string> lines = log.lines();
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                              [&](const std::string& line) { return line.find(c.logLine) != std::string::npos; }))
          << c.logLine;
    }
    ASSERT_TRUE(GameSaves::SaveWorld(runner.engine(), world->worldData));

    auto bytes = runner.engine().files().ReadAll(file);
    ASSERT_TRUE(bytes);
    auto saved = ReadLevel(*bytes);
    ASSERT_TRUE(saved) << saved.error();
    // What the save should hold: the input in its own order, without the null slots.
    SceneryList records;
    for (const auto& record : c.file) {
      if (record) records.push_back(record);
    }
    auto expected = test::MakeLevel("Props", {}, records);
    ASSERT_TRUE((*saved)->sceneryObjects.has_value());
    // Both sides get the same worldData and chunks, so only the scenery lists can differ.
    test::ExpectSameLevel(GameData{expected->worldData, (*saved)->chunksSave, (*saved)->sceneryObjects},
                          GameData{expected->worldData, (*saved)->chunksSave, expected->sceneryObjects});
  }
}

}  // namespace
}  // namespace cw

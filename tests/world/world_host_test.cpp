/*
 * Runs the world with a test host and a recording character in place of the game. The fixture
 * registers the host in the engine's singletons, builds the objects the world points at and loads
 * the default block types and biome, all before a frame runs. The first frame then makes the world
 * ask the host for a level and place and activate the character. The tests change the host's or
 * the character's fields, run a frame or call WorldStart, and compare the recorded calls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/headless_runner.hpp"
#include "platform/log.hpp"
#include "support/temp_dir.hpp"
#include "world/biome_attributes.hpp"
#include "world/block_table.hpp"
#include "world/world.hpp"
#include "world/world_character.hpp"
#include "world/world_data.hpp"
#include "world/world_host.hpp"

namespace cw {
namespace {

// The world with no game around it: a host of the test's own and a character that records
// what the world asks of it.
struct DummyHost : WorldHost {
  // Read through levelName() when a level is opened, so changing it picks the next level;
  // "missing" makes LoadLevel fail.
  std::string name = "dummy";
  bool edit = false;
  int saves = 0;
  std::vector<int> openedSeeds;
  std::string levelName() const override { return name; }
  bool editing() const override { return edit; }
  bool newLevelTerrain() const override { return false; }
  int viewDistance() const override { return 1; }
  std::shared_ptr<WorldData> LoadLevel(const std::string& level, int seed, int x, int y, int z) override {
    if (level == "missing") return nullptr;
    return std::make_shared<WorldData>(level, seed, x, y, z);
  }
  // The count is raised before the comparison, so the first save already reports success.
  bool SaveLevel(const std::shared_ptr<WorldData>&) override { return ++saves > 0; }
  void LevelOpened(int seed) override { openedSeeds.push_back(seed); }
  // How many places the character had been given when each level was offered as built.
  std::vector<std::size_t> placesAtLevelBuilt;
  // Set by the fixture once the character exists; while it is empty, the offer is recorded as 0
  // places.
  std::function<std::size_t()> placesSoFar;
  void LevelBuiltAroundSpawn() override { placesAtLevelBuilt.push_back(placesSoFar ? placesSoFar() : 0); }
};

struct TitleRecorder : Component, LevelTitleDisplay {
  int updates = 0;
  void NameUpdate() override { ++updates; }
};

struct RecordingCharacter : Component, WorldCharacter {
  // Set by a test and reset through ClearDeath(), so finding it false after a frame shows that the
  // world dealt with the death.
  bool dead = false;
  // The (activate, start) arguments in call order.
  std::vector<std::pair<bool, bool>> activations;
  std::vector<glm::vec3> places;
  GameObject* window = nullptr;
  TitleRecorder* title = nullptr;
  bool hasDied() const override { return dead; }
  void ClearDeath() override { dead = false; }
  bool Activate(bool activate, bool start) override {
    activations.emplace_back(activate, start);
    return true;
  }
  void Freeze(bool) override {}
  void Halt() override {}
  // Records the call and also moves the transform, so a test can check both how often the world
  // placed the character and where it ended up.
  void Place(glm::vec3 position) override {
    places.push_back(position);
    transform().SetPosition(position);
  }
  GameObject* finishWindow() const override { return window; }
  LevelTitleDisplay* levelTitle() const override { return title; }
};

class WorldHostTest : public testing::Test {
 protected:
  WorldHostTest() : runner(EngineConfig{dir.path(), DefaultAssetDirectory()}) {
    engine().singletons().Set<WorldHost>(&host);
    GameObject* body = engine().CreateObject("Character");
    character = body->AddComponent<RecordingCharacter>();
    character->window = engine().CreateObject("FinishScreen");
    character->title = engine().CreateObject("Title")->AddComponent<TitleRecorder>();
    GameObject* object = engine().CreateObject("World");
    world = object->AddComponent<World>();
    world->blockTypes = *LoadBlockTypes(engine().assets());
    world->biome = *LoadBiomeAttributes(engine().assets());
    world->player = body;
    world->finishScreen = character->window;
    world->gamePlay = character->title;
    host.placesSoFar = [this] { return character->places.size(); };
  }
  Engine& engine() { return runner.engine(); }

  // Members are built in declaration order and the runner's configuration takes dir.path(), so dir
  // has to stay above runner.
  test::TempDir dir;
  HeadlessRunner runner;
  DummyHost host;
  RecordingCharacter* character = nullptr;
  World* world = nullptr;
};

TEST_F(WorldHostTest, TheWorldRunsALevelForAnyHostAndCharacter) {
  runner.RunFrames(1);
  ASSERT_NE(world->worldData, nullptr);
  EXPECT_EQ(world->worldData->worldName, "dummy");
  EXPECT_EQ(host.openedSeeds, std::vector<int>{0});
  const glm::vec3 spawn(25.5f, 52.0f, 25.5f);
  EXPECT_EQ(character->places, std::vector<glm::vec3>{spawn});
  EXPECT_EQ(character->activations, (std::vector<std::pair<bool, bool>>{{true, true}}));
  // The spawn lies in chunk (2, 2), so one chunk to either side gives 1..3 on both axes: 3 x 3 =
  // 9.
  EXPECT_EQ(world->activeChunks.size(), 9u) << "view distance 1 around the spawn column";

  // A death is the character's to report and the world's to undo.
  character->transform().SetPosition(spawn + glm::vec3(3.0f, -20.0f, 0.0f));
  character->dead = true;
  // One frame is enough for the world to notice the flag, clear it and call Place, which is the
  // second place on record.
  runner.RunFrames(1);
  EXPECT_FALSE(character->dead);
  EXPECT_EQ(character->transform().position(), spawn);

  // A replacement turns the character off, rebuilds, hides the finish window, refreshes the
  // title and turns it on again.
  character->window->SetActive(true);
  host.name = "second";
  ASSERT_TRUE(world->WorldStart(false));
  EXPECT_EQ(world->worldData->worldName, "second");
  EXPECT_EQ(character->activations, (std::vector<std::pair<bool, bool>>{{true, true}, {false, false}, {true, false}}));
  EXPECT_FALSE(character->window->activeSelf());
  EXPECT_EQ(character->title->updates, 1);
  // The first level was offered with no place recorded. The second was offered after two, the
  // first start and the return from death; an offer made after placing would show 3.
  EXPECT_EQ(host.placesAtLevelBuilt, (std::vector<std::size_t>{0, 2}))
      << "one offer per level build, each before the character is placed in that level";
}

TEST_F(WorldHostTest, EditingSavesThroughTheHost) {
  host.edit = true;
  runner.RunFrames(1);
  // The frame before this one opened the level, so the key press finds something to save.
  runner.SetScript(ScriptedInput({InputFrame{}.Hold(Key::F1)}));
  runner.RunFrames(1);
  EXPECT_EQ(host.saves, 1);
}

TEST_F(WorldHostTest, WithoutAHostOrALevelNothingIsBuilt) {
  LogCapture log;
  host.name = "missing";
  runner.RunFrames(1);
  EXPECT_EQ(world->worldData, nullptr);
  EXPECT_TRUE(character->activations.empty());

  // A level name alone is not enough: with the host taken out of the singletons, WorldStart
  // returns false and logs the reason, even for a name this host would load.
  engine().singletons().Clear<WorldHost>(&host);
  EXPECT_FALSE(world->WorldStart(false, "dummy"));
  EXPECT_TRUE(log.contains("World: nothing hosts the world, no level to open"));
}

}  // namespace
}  // namespace cw

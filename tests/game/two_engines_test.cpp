#include <gtest/gtest.h>

#include <memory>

#include "app/scenes.hpp"
#include "game/game_manager.hpp"
#include "game/game_saves.hpp"
#include "game/scene_names.hpp"
#include "platform/headless_runner.hpp"
#include "support/temp_dir.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

// One client of a two-player game: its own data directory, engine, game manager and world.
struct Client {
  explicit Client(const std::string& level) : runner(EngineConfig{dir.path(), DefaultAssetDirectory()}) {
    RegisterTemplates(runner.engine());
    RegisterScenes(runner.engine());
    runner.LoadScene(SceneNames::Play);
    if (GameManager* gm = GameManager::Instance(runner.engine())) gm->loadName = level;
  }
  Engine& engine() { return runner.engine(); }
  test::TempDir dir;
  HeadlessRunner runner;
};

// Two engines side by side in one process, stepped in turns, keep everything apart: each has
// its own game manager and world, opens its own level and moves its own character.
TEST(TwoEnginesTest, EachEngineHasItsOwnGameManagerAndWorld) {
  auto a = std::make_unique<Client>("level_2");
  auto b = std::make_unique<Client>("level_1");
  for (int i = 0; i < 3; ++i) {
    a->runner.RunFrames(1);
    b->runner.RunFrames(1);
  }
  GameManager* gmA = GameManager::Instance(a->engine());
  GameManager* gmB = GameManager::Instance(b->engine());
  ASSERT_NE(gmA, nullptr);
  ASSERT_NE(gmB, nullptr);
  EXPECT_NE(gmA, gmB);
  World* worldA = World::Instance(a->engine());
  World* worldB = World::Instance(b->engine());
  ASSERT_NE(worldA, nullptr);
  ASSERT_NE(worldB, nullptr);
  EXPECT_NE(worldA, worldB);
  ASSERT_TRUE(worldA->worldData && worldB->worldData);
  EXPECT_EQ(worldA->worldData->worldName, "level_2");
  EXPECT_EQ(worldB->worldData->worldName, "level_1");
  EXPECT_EQ(gmA->ID, 1);
  EXPECT_EQ(gmB->ID, 0);

  // Each world carries a character of its own engine.
  ASSERT_NE(worldA->player, nullptr);
  EXPECT_TRUE(a->engine().IsAlive(worldA->player));
  EXPECT_FALSE(b->engine().IsAlive(worldA->player));
  EXPECT_NE(worldA->player, worldB->player);

  // What one game stores and changes stays in it.
  gmA->ID = 6;
  GameSaves::SaveStatus(a->engine());
  EXPECT_EQ(GameSaves::LoadStatus(a->engine()), 7);
  EXPECT_EQ(GameSaves::LoadStatus(b->engine()), 0);
  gmB->settings.viewDistance = 1;
  EXPECT_EQ(gmA->settings.viewDistance, 3);

  // One engine going away leaves the other's singletons in place and running.
  const glm::vec3 before = worldB->player->transform().position();
  a.reset();
  EXPECT_EQ(GameManager::Instance(b->engine()), gmB);
  EXPECT_EQ(World::Instance(b->engine()), worldB);
  b->runner.SetScript(ScriptedInput([](int) { return InputFrame{}.Hold(Key::W); }));
  b->runner.RunFrames(180);
  EXPECT_EQ(World::Instance(b->engine()), worldB);
  EXPECT_NE(worldB->player->transform().position(), before) << "the character runs once the start freeze is over";
}

}  // namespace
}  // namespace cw

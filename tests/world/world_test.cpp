/*
 * Runs the real play scene headless and checks the world inside it. A test calls start() first,
 * which builds a fresh runner, loads the scene, writes the level settings into the GameManager and
 * runs one frame so that the world opens the level. The tests then move the character, edit
 * voxels, replace the level or run more frames, and look at the chunk grid, the active list,
 * meshes, colliders, saved columns and log lines. Chunks are 10 blocks wide in a 10 x 10 grid,
 * which most of the expected numbers rest on.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/game_manager.hpp"
#include "game/scene_names.hpp"
#include "app/scenes.hpp"
#include "platform/headless_runner.hpp"
#include "platform/log.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "game/game_saves.hpp"
#include "storage/save_system.hpp"
#include "support/temp_dir.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

// A play scene on a level of the player's own, created on the spot at spawn (25, 50, 25).
class WorldTest : public testing::Test {
 protected:
  // The settings have to be written after the scene is loaded, which creates the GameManager, and
  // before the first frame, in which the world reads them. A second call within a test replaces
  // the runner, so chunk pointers taken earlier must not be used after it.
  void start(bool terrain, bool creative = false, const std::string& name = "test_level") {
    runner = std::make_unique<HeadlessRunner>(EngineConfig{dir.path(), DefaultAssetDirectory()});
    RegisterTemplates(runner->engine());
    RegisterScenes(runner->engine());
    ASSERT_TRUE(runner->LoadScene(SceneNames::Play));
    GameManager* gm = GameManager::Instance(runner->engine());
    ASSERT_NE(gm, nullptr);
    gm->loadName = name;
    // Names that begin with "level_" are the built-in levels; "noise_level" does not begin that
    // way and counts as the player's own.
    gm->loadCreative = !name.starts_with("level_");
    gm->Terrain = terrain;
    gm->creativeMode = creative;
    runner->RunFrames(1);
    world = World::Instance(runner->engine());
    ASSERT_NE(world, nullptr);
    ASSERT_NE(world->worldData, nullptr);
  }

  // Counts the filled grid slots, hidden chunks included, so it can exceed the size of
  // activeChunks once the character has moved.
  int builtChunks() const {
    int n = 0;
    for (const auto& column : world->chunks) {
      for (const auto& chunk : column) n += chunk ? 1 : 0;
    }
    return n;
  }

  bool active(int x, int z) const {
    return std::any_of(world->activeChunks.begin(), world->activeChunks.end(),
                       [&](const ChunkCoord& c) { return c.x == x && c.z == z; });
  }

  // The position is written directly; the frame after it lets the world notice the new chunk and
  // update the view.
  void moveTo(glm::vec3 pos) {
    world->player->transform().SetPosition(pos);
    runner->RunFrames(1);
  }

  test::TempDir dir;
  std::unique_ptr<HeadlessRunner> runner;
  World* world = nullptr;
};

TEST_F(WorldTest, ViewRangeAtSpawn) {
  struct Case {
    bool terrain;
    int chunks;
    int lastIndex;
  };
  // From chunk (2, 2) the flat view reaches 2 + 3 = 5 and the noise view 2 + 2 = 4. Both begin at
  // index 0, which gives 6 x 6 = 36 and 5 x 5 = 25. The level names differ because both passes
  // share one save folder.
  for (const Case& c : {Case{false, 36, 5}, Case{true, 25, 4}}) {
    SCOPED_TRACE(c.terrain ? "noise terrain" : "flat");
    start(c.terrain, false, c.terrain ? "noise_level" : "flat_level");
    EXPECT_EQ(world->spawnPosition, glm::vec3(25.5f, 52.0f, 25.5f));
    EXPECT_EQ(builtChunks(), c.chunks);
    EXPECT_EQ(static_cast<int>(world->activeChunks.size()), c.chunks);
    EXPECT_TRUE(active(0, 0));
    EXPECT_TRUE(active(c.lastIndex, c.lastIndex));
    EXPECT_FALSE(active(c.lastIndex + 1, 0));
  }
}

TEST_F(WorldTest, CrossingAChunkBorderShrinksTheViewAndHidesWhatDropsOut) {
  start(false);
  // Kept to prove later that a chunk leaving the view is hidden and shown again, not built anew.
  Chunk* dropped = world->chunks[0][0].get();
  moveTo({35.5f, 52.0f, 25.5f});  // chunk (3, 2): x 0..5, z 0..4
  // 6 columns on x by 5 on z make 30; z = 5 was in the first view and drops out.
  EXPECT_EQ(world->activeChunks.size(), 30u);
  EXPECT_FALSE(active(0, 5));
  ASSERT_NE(world->chunks[0][5], nullptr);
  EXPECT_FALSE(world->chunks[0][5]->isActive());
  EXPECT_FALSE(world->chunks[0][5]->chunkObject->activeSelf());
  EXPECT_EQ(world->chunks[0][0].get(), dropped);
  moveTo({65.5f, 52.0f, 25.5f});  // chunk (6, 2): x 3..8, new chunks for 6..8
  // The 36 chunks of the first view stay in the grid although part of them is hidden; x 6..8 by z
  // 0..4 adds 15.
  EXPECT_EQ(builtChunks(), 36 + 3 * 5);
  EXPECT_FALSE(world->chunks[0][0]->isActive());
  moveTo({25.5f, 52.0f, 25.5f});
  EXPECT_TRUE(world->chunks[0][0]->isActive());
  EXPECT_EQ(world->chunks[0][0].get(), dropped);
}

TEST_F(WorldTest, FreshFlatLevelSavesTheShownAndTheBorderingColumns) {
  LogCapture log;
  start(false);
  // The save file exists from the start: with no columns, since none had been requested.
  ASSERT_TRUE(runner->engine().files().Exists(SaveSystem::CreatedLevelsFolder(runner->engine().files()) / "test_level.txt"));
  EXPECT_TRUE(GameSaves::SaveWorld(runner->engine(), world->worldData));
  // The 36 shown columns plus those bordering them at x = 6 and z = 6, six on each side: 36 + 12 =
  // 48. The diagonal column (6, 6) is not among them, and below index 0 the world ends.
  EXPECT_TRUE(log.contains("Saved 48"));
  EXPECT_EQ(world->worldData->modifiedChunks.size(), 48u);
}

TEST_F(WorldTest, GeneratorValues) {
  start(false);
  struct Case {
    float y;
    std::uint8_t id;
  };
  // From the bottom up: id 1 at y 0, id 2 from 1 to h - 4, id 4 from h - 3 to h - 1, id 5 at h and
  // 0 above. The cases sample both ends of the bands, where an off-by-one would show.
  const int h = world->biome.terrainHeight;
  for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{float(h - 4), 2}, Case{float(h - 3), 4},
                        Case{float(h - 1), 4}, Case{float(h), 5}, Case{float(h + 1), 0}, Case{125, 0}}) {
    EXPECT_EQ(world->GetVoxel({12.3f, c.y + 0.5f, 40.0f}), c.id) << "y " << c.y;
  }
  // Positions outside the world read as 0, the same id as empty space.
  EXPECT_EQ(world->GetVoxel({-1, 0, 0}), 0);
  EXPECT_EQ(world->GetVoxel({0, -1, 0}), 0);
  EXPECT_TRUE(world->CheckForVoxel({3, float(h), 3}));
  EXPECT_FALSE(world->CheckForVoxel({3, float(h + 1), 3}));
  EXPECT_FALSE(world->CheckIfVoxelFatal({3, float(h), 3}));
}

TEST_F(WorldTest, GetChunkFromVector3ClampsToTheGrid) {
  start(false);
  LogCapture log;
  // -3 / 10 rounds down to -1 and 105 / 10 to 10; they are clamped to 0 and 9 for the lookup,
  // while the log line keeps the unclamped values.
  EXPECT_EQ(world->GetChunkFromVector3({-3, 0, 105}), world->chunks[0][9].get());
  EXPECT_TRUE(log.contains("преобразование координат Vector 3 в мировые координаты игры: X = -1; Y = 10"));
  EXPECT_EQ(world->GetChunkFromVector3({25, 0, 25}), world->chunks[2][2].get());
  EXPECT_EQ(world->GetChunkFromVector3({999, 0, 25}), world->chunks[9][2].get());  // not built: none
}

TEST_F(WorldTest, DeathReturnsToTheCheckpointOrTheSpawn) {
  start(false);
  world->player->transform().SetPosition({70, 5, 70});
  world->PlayerDeath();
  EXPECT_EQ(world->player->transform().position(), glm::vec3(25.5f, 52.0f, 25.5f));
  // Until a checkpoint is set, death leads back to the spawn; from here on it takes precedence.
  world->checkPointSpawn = {40, 33, 41};
  world->Restart();
  EXPECT_EQ(world->player->transform().position(), glm::vec3(40, 33, 41));
}

TEST_F(WorldTest, ReplacingTheLevelKeepsOnlyTheNewChunks) {
  start(false);
  GameManager::Instance(runner->engine())->Terrain = true;
  GameManager::Instance(runner->engine())->loadName = "second";
  ASSERT_TRUE(world->WorldStart(false));
  // A second replacement in the same frame: neither the first level's 36 chunks nor the 25 of the
  // replacement just made may be left over.
  ASSERT_TRUE(world->WorldStart(false));
  EXPECT_EQ(world->worldData->worldName, "second");
  EXPECT_TRUE(world->worldData->terrainSet);
  EXPECT_EQ(world->activeChunks.size(), 25u);
  EXPECT_EQ(builtChunks(), 25);
  runner->RunFrames(1);  // end-of-frame destroys settle
  // Chunk objects hang under the root object "World". They are counted as well as the grid, since
  // an object that was not destroyed would no longer appear in the grid.
  int chunkObjects = 0;
  for (GameObject* root : runner->engine().rootObjects()) {
    if (root->name() == "World") chunkObjects = root->childCount();
  }
  EXPECT_EQ(chunkObjects, 25);
}

TEST_F(WorldTest, SaveKeyOnlyInTheEditor) {
  for (bool editor : {false, true}) {
    SCOPED_TRACE(editor ? "editor" : "play");
    // Created inside the loop, so the lines of one pass are not counted in the next.
    LogCapture log;
    start(false, editor, editor ? "edited" : "played");
    runner->SetScript(ScriptedInput({InputFrame{}.Hold(Key::F1)}));
    runner->RunFrames(1);
    EXPECT_EQ(log.count("Saved 48"), editor ? 1 : 0);
  }
}

TEST_F(WorldTest, EditsRebuildTheChunkAndTheNeighboursTheyTouch) {
  start(false);
  const int h = world->biome.terrainHeight;
  Chunk* chunk = world->chunks[2][2].get();
  Chunk* east = world->chunks[3][2].get();
  // Read through the mesh filter on each call; a changed version is how the test sees that a chunk
  // was rebuilt.
  auto version = [](Chunk* c) { return c->meshFilter->mesh->version(); };
  const auto before = version(chunk);
  const auto eastBefore = version(east);
  const auto westBefore = version(world->chunks[1][2].get());
  LogCapture log;
  // h + 1 is the first empty cell above the ground. World x 29 is local x 9, the last cell of
  // chunk (2, 2), so the east neighbour must be rebuilt too; the west one does not touch the
  // block.
  chunk->EditVoxel({29.5f, float(h + 1), 25.5f}, 2);  // local x 9
  EXPECT_NE(version(chunk), before);
  EXPECT_NE(version(east), eastBefore);
  EXPECT_EQ(version(world->chunks[1][2].get()), westBefore);
  EXPECT_TRUE(log.contains("Проверка по X = 9: Поверка про Y = " + std::to_string(h + 1) + ": Поверка про Z = 5"));
  EXPECT_EQ(world->worldData->GetVoxel({29, float(h + 1), 25}), 2);
  // The new block's face towards the neighbour column is drawn, towards the ground it is not.
  EXPECT_EQ(world->CheckForVoxel({29, float(h + 1), 25}), true);

  chunk->EditVoxel({29.5f, float(h + 1), 25.5f}, 0);
  EXPECT_EQ(world->worldData->GetVoxel({29, float(h + 1), 25}), 0);
  // Copies, not references, because UpdateChunk() below rebuilds the mesh they are compared with.
  const std::vector<glm::vec3> vertices = chunk->meshFilter->mesh->vertices();
  const std::vector<int> triangles = chunk->meshFilter->mesh->GetTriangles(0);
  chunk->UpdateChunk();
  // Rebuilding gives the same mesh again, with nothing left over from the previous build.
  EXPECT_EQ(chunk->meshFilter->mesh->vertices(), vertices);
  EXPECT_EQ(chunk->meshFilter->mesh->GetTriangles(0), triangles);

  // Out of the column vertically: nothing is written, the chunk is still rebuilt.
  const auto last = version(chunk);
  chunk->EditVoxel({25.5f, 126.0f, 25.5f}, 2);
  EXPECT_NE(version(chunk), last);
}

TEST_F(WorldTest, EditAtTheWorldEdgeRebuildsTheSameChunk) {
  start(false);
  // The view at spawn ends at index 5, so the character has to move here for chunk (9, 9) to be
  // built.
  world->player->transform().SetPosition({95, 52, 95});
  runner->RunFrames(1);
  Chunk* corner = world->chunks[9][9].get();
  ASSERT_NE(corner, nullptr);
  // Captured only after that frame, so the rebuilds of the edit are counted without those of the
  // chunks coming into view.
  LogCapture log;
  corner->EditVoxel({99.5f, 40.0f, 95.5f}, 2);
  // Its own rebuild plus the clamped neighbour lookup across x = 100, which is itself.
  EXPECT_EQ(log.count("Normal rec"), 2);
}

// Whether a ray straight down through the point meets a chunk's collider (past the character).
bool groundBelow(Engine& engine, glm::vec3 point) {
  // The ray starts 20 above the point and is 100 long, so it reaches 80 below it: for the spawn at
  // y 52, from 72 down to -28. All hits are collected because the nearest may be the character,
  // and the tag picks out the chunks.
  const auto hits = PhysicsWorld::Of(engine).RaycastAll(point + glm::vec3(0, 20, 0), glm::vec3(0, -1, 0), 100.0f,
                                                        QueryTriggers::Ignore);
  return std::any_of(hits.begin(), hits.end(), [](const RaycastHit& h) { return h.collider->gameObject()->CompareTag("World"); });
}

TEST_F(WorldTest, ChunkCollidersComeAroundTheCharacterFirstAndTheRestSoonAfter) {
  start(false);  // spawn (25.5, 52, 25.5): the middle of chunk (2, 2)
  auto on = [&](int x, int z) { return world->chunks[x][z]->meshCollider->enabled(); };
  // Before any physics step: the spawn chunk and the four within reach of the character.
  for (auto [x, z] : {std::pair{2, 2}, {1, 2}, {3, 2}, {2, 1}, {2, 3}}) EXPECT_TRUE(on(x, z)) << x << ", " << z;
  // Chunk (5, 5) is in view and has its mesh, but its collider is still waiting, so the ray at
  // (55.5, 55.5) finds no ground yet.
  EXPECT_FALSE(on(5, 5));
  EXPECT_TRUE(groundBelow(runner->engine(), world->spawnPosition));
  EXPECT_FALSE(groundBelow(runner->engine(), {55.5f, 40.0f, 55.5f}));
  runner->RunFrames(20);
  for (const ChunkCoord& c : world->activeChunks) EXPECT_TRUE(on(c.x, c.z)) << c.x << ", " << c.z;
  EXPECT_TRUE(groundBelow(runner->engine(), {55.5f, 40.0f, 55.5f}));
}

TEST_F(WorldTest, ARespawnFarAwayHasGroundBeforeTheNextStep) {
  start(false);
  world->checkPointSpawn = {55.5f, 40.0f, 55.5f};  // chunk (5, 5), whose collider still waits
  ASSERT_FALSE(world->chunks[5][5]->meshCollider->enabled());
  // No frame runs between this call and the checks, so the respawn itself has to switch on the
  // collider at the destination.
  world->PlayerDeath();
  EXPECT_TRUE(world->chunks[5][5]->meshCollider->enabled());
  EXPECT_TRUE(groundBelow(runner->engine(), world->checkPointSpawn));
  // Moved by other means, the character still finds its ground before the physics step runs.
  start(false);
  // Written past PlayerDeath(), so the next frame has to find the new chunk by itself: 45.5 and
  // 5.5 lie in chunk (4, 0).
  world->player->transform().SetPosition({45.5f, 40.0f, 5.5f});
  runner->RunFrames(1);
  EXPECT_TRUE(world->chunks[4][0]->meshCollider->enabled());
}

TEST_F(WorldTest, FirstBuiltInLevelRunsHeadless) {
  start(false, false, "level_1");
  EXPECT_EQ(world->worldData->worldName, "level_1");
  EXPECT_FALSE(world->activeChunks.empty());
  EXPECT_FALSE(world->scenerObj.empty());
  runner->RunFrames(30);
  // Summed over the built chunks, hidden ones included; one chunk with lava is enough for the
  // check below.
  std::size_t lavaTriangles = 0;
  for (const auto& column : world->chunks) {
    for (const auto& chunk : column) {
      if (chunk) lavaTriangles += chunk->meshFilter->mesh->GetTriangles(2).size();
    }
  }
  EXPECT_GT(lavaTriangles, 0u);
  // Every scenery record stands at the centre of its cell, and the level has its finish.
  ASSERT_EQ(world->worldData->expelledScenery.size(), world->scenerObj.size());
  for (const auto& record : world->worldData->expelledScenery) {
    // A record at x 12, z 7 must stand at 12.5 and 7.5, with y taken over unchanged.
    EXPECT_EQ(record->obj->transform().position(), glm::vec3(record->x + 0.5f, record->y, record->z + 0.5f));
  }
  EXPECT_NE(runner->engine().FindWithTag("Finish"), nullptr);
}

}  // namespace
}  // namespace cw

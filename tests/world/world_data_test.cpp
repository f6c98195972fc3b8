/*
 * Checks WorldData, which hands out voxels by column and keeps the columns and scenery records
 * that go into a save. Columns come from a loaded file, from a generator or, with neither, as air;
 * the tests tell the sources apart by the values they read back. Block size and neighbour
 * constants, world borders and ChunkCoord equality are covered too.
 */
#include <gtest/gtest.h>

#include "platform/log.hpp"
#include "world/chunk_coord.hpp"
#include "world/voxel_generator.hpp"
#include "world/world_data.hpp"

namespace cw {
namespace {

// Marks every voxel with its height so tests can tell where a value came from.
class HeightGenerator : public VoxelGenerator {
 public:
  // Mutable because GetVoxel is const but still has to count.
  mutable int calls = 0;
  std::uint8_t GetVoxel(glm::vec3 pos) const override {
    ++calls;
    // Heights inside the world stay below 126, so they fit in a byte.
    return static_cast<std::uint8_t>(pos.y);
  }
};

TEST(VoxelDataTest, DerivedValues) {
  EXPECT_EQ(VoxelData::WorldSizeInVoxels(), 100);
  EXPECT_EQ(VoxelData::NormalizedBlockTextureSize(), 0.25f);
  // The neighbour below the bottom layer lies outside the world.
  glm::vec3 below = glm::vec3(5, 0, 5) + glm::vec3(VoxelData::faceChecks[3]);
  EXPECT_EQ(below, glm::vec3(5, -1, 5));
  EXPECT_FALSE(WorldData::IsVoxelInWorld(below));
}

TEST(WorldDataTest, IsVoxelInWorldBorders) {
  struct Case {
    glm::vec3 pos;
    bool inside;
  };
  // Lower borders belong to the world and upper ones do not. -0.01 must be refused, so x may not
  // be cut to 0 before the test.
  for (const auto& c : {Case{{-0.01f, 5, 5}, false}, Case{{5, 126, 5}, false}, Case{{5, 5, 100}, false},
                        Case{{99.99f, 125.5f, 0}, true}, Case{{0, 0, 0}, true}}) {
    EXPECT_EQ(WorldData::IsVoxelInWorld(c.pos), c.inside) << c.pos.x << "," << c.pos.y << "," << c.pos.z;
  }
}

TEST(WorldDataTest, GetVoxelPopulatesAColumnOnce) {
  HeightGenerator gen;
  WorldData world("w", 0, 25, 50, 25);
  // gen is declared before world and therefore outlives the world that points to it.
  world.generator = &gen;
  // x = 23.7 and z = 99.99 fall in the column at (20, 90), and the value is the height, 5.2 cut to
  // 5.
  EXPECT_EQ(world.GetVoxel({23.7f, 5.2f, 99.99f}), 5);
  EXPECT_EQ(world.GetVoxel({21.0f, 7.0f, 91.0f}), 7);
  // One filling of 10 * 126 * 10 = 12600 voxels. The second read lies in the same column and must
  // not call the generator again.
  EXPECT_EQ(gen.calls, VoxelData::ChunkVolume);
  ASSERT_EQ(world.chunks.size(), 1u);
  // A generated column is listed for saving even though nobody has edited it.
  ASSERT_EQ(world.modifiedChunks.size(), 1u);
  EXPECT_EQ(world.modifiedChunks[0]->position(), glm::ivec2(20, 90));
  // A position outside the world reads as air and creates no column.
  EXPECT_EQ(world.GetVoxel({-1, 5, 5}), 0);
  EXPECT_EQ(world.chunks.size(), 1u);
}

TEST(WorldDataTest, LoadedFileColumnsAreSharedAndFirstDuplicateWins) {
  auto file = std::make_shared<GameData>();
  auto first = std::make_shared<ChunkData>(glm::ivec2(10, 0));
  auto second = std::make_shared<ChunkData>(glm::ivec2(10, 0));
  first->at(0, 3, 0) = 7;
  second->at(0, 3, 0) = 9;
  // The null entry has to be passed over, and the 9 in the second column must not show up in a
  // read.
  file->chunksSave = ChunkList{nullptr, first, second};
  file->worldData = std::make_shared<WorldData>("stored", 4, 1, 2, 3);
  file->worldData->terrainSet = true;
  WorldData world(file);
  EXPECT_TRUE(world.set);
  EXPECT_TRUE(world.terrainSet);
  EXPECT_EQ(world.worldName, "stored");
  EXPECT_EQ(world.seed, 4);
  EXPECT_EQ(world.GetVoxel({10, 3, 0}), 7);
  // Compares pointers: the world hands out the file's own column object, not a copy. The false
  // argument asks for no new column, which is why an absent one gives null further down.
  EXPECT_EQ(world.RequestChunk({10, 0}, false), first);
  world.AddToModifiedChunkList(first);
  // The column is listed once even after being added explicitly.
  EXPECT_EQ(world.modifiedChunks.size(), 1u);
  // No generator and not in the file: an air column that is still remembered for the save.
  EXPECT_EQ(world.GetVoxel({55, 3, 55}), 0);
  EXPECT_EQ(world.modifiedChunks.size(), 2u);
  EXPECT_EQ(world.RequestChunk({90, 90}, false), nullptr);
}

TEST(WorldDataTest, SceneryListAndSpawn) {
  WorldData world("w", 0, 25, 50, 25);
  // Made-up addresses that serve as identities. They may be stored and compared but must not be
  // dereferenced.
  auto* a = reinterpret_cast<GameObject*>(0x10);
  auto* b = reinterpret_cast<GameObject*>(0x20);
  world.AddToExpelledSceneryList({1.5f, -0.5f, 2.9f}, 3, a, 90.0f);
  world.AddToExpelledSceneryList({4, 5, 6}, 1, b, 0.0f);
  ASSERT_EQ(world.expelledScenery.size(), 2u);
  EXPECT_EQ(world.expelledScenery[0]->x, 1);
  // Rounded down, not towards zero: -0.5 becomes -1.
  EXPECT_EQ(world.expelledScenery[0]->y, -1);
  EXPECT_EQ(world.expelledScenery[0]->z, 2);
  // An object that is not in the list leaves it unchanged.
  world.RemoveComponentOfList(reinterpret_cast<GameObject*>(0x30));
  EXPECT_EQ(world.expelledScenery.size(), 2u);
  world.RemoveComponentOfList(a);
  ASSERT_EQ(world.expelledScenery.size(), 1u);
  EXPECT_EQ(world.expelledScenery[0]->obj, b);
  world.SaveCoordSpawn({7.9f, -0.1f, 3.0f});
  EXPECT_EQ(glm::ivec3(world.spawnX, world.spawnY, world.spawnZ), glm::ivec3(7, -1, 3));
}

TEST(WorldDataTest, LoadSceneryLogsAndSkipsNullEntries) {
  LogCapture log;
  WorldData fresh("w", 0, 25, 50, 25);
  EXPECT_EQ(fresh.LoadScenery(0), nullptr);
  EXPECT_EQ(log.count("loadGame.sceneryObjects пустой"), 1);

  auto file = std::make_shared<GameData>();
  auto record = std::make_shared<SaveLoadSceneryData>();
  record->ID = 2;
  file->sceneryObjects = SceneryList{record, nullptr};
  WorldData loaded(file);
  EXPECT_EQ(loaded.LoadScenery(0), record);
  // The null slot is included in the count.
  EXPECT_EQ(loaded.sceneryItemQuantity, 2);
  EXPECT_EQ(loaded.LoadScenery(1), nullptr);
  // One message per call, including the call that returned null.
  EXPECT_EQ(log.count("loadGame.sceneryObjects не пустой"), 2);

  // A list that starts with a null slot still counts its records.
  file->sceneryObjects = SceneryList{nullptr, record};
  WorldData leadingNull(file);
  EXPECT_EQ(leadingNull.LoadScenery(0), nullptr);
  EXPECT_EQ(leadingNull.sceneryItemQuantity, 2);
  EXPECT_EQ(leadingNull.LoadScenery(1), record);
}

TEST(WorldDataTest, RecordsKeptWithoutAnObjectAreNobodysToRemove) {
  WorldData world("w", 0, 25, 50, 25);
  SaveLoadSceneryData unknown;
  unknown.x = 1 << 30;
  unknown.ID = 200;
  world.KeepSceneryRecord(unknown, nullptr);
  // Null must not match the record's missing object, or the record would vanish from the next
  // save.
  world.RemoveComponentOfList(nullptr);
  ASSERT_EQ(world.expelledScenery.size(), 1u);
  EXPECT_EQ(world.expelledScenery[0]->x, 1 << 30);
  EXPECT_EQ(world.expelledScenery[0]->ID, 200);
}

TEST(ChunkCoordTest, EqualsByValue) {
  ChunkCoord a(2, 3);
  EXPECT_TRUE(a.Equals(ChunkCoord(2, 3)));
  // The same numbers in swapped places are a different coordinate.
  EXPECT_FALSE(a.Equals(ChunkCoord(3, 2)));
  EXPECT_FALSE(a.Equals(nullptr));
  EXPECT_TRUE(ChunkCoord().Equals(ChunkCoord(0, 0)));
}

}  // namespace
}  // namespace cw

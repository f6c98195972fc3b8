#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "level_fixtures.hpp"
#include "storage/nrbf_reader.hpp"

namespace cw {
namespace {

using test::ListName;
using test::StreamBuilder;

struct Sample {
  std::shared_ptr<ChunkData> first = test::MakeColumn(0, 0, 1);
  std::shared_ptr<ChunkData> second = test::MakeColumn(10, 0, 2);
  std::shared_ptr<GameData> level;

  Sample() {
    level = test::MakeLevel("Vale", {first, second},
                            {test::MakeScenery(1, 2, 3, 45.0f, 7), test::MakeScenery(-4, 5, -6, 180.0f, 8)});
    WorldData& w = *level->worldData;
    w.seed = 11;
    w.spawnX = 4;
    w.spawnY = 5;
    w.spawnZ = 6;
    w.set = true;
    w.terrainSet = true;
  }
};

void ListClass(StreamBuilder& s, const char* element) {
  s.str(ListName(element)).i32(3).str("_items").str("_size").str("_version");
}

// Every class record untyped. The standard form gives each primitive as MemberPrimitiveTyped;
// with `raw`, primitives are bare values whose types the reader knows from the member names.
// The lists' arrays are ArraySingleObject; the second column and scenery record use ClassWithId.
Bytes UntypedStream(const Sample& v, bool raw) {
  StreamBuilder s;
  auto int32 = [&](std::int32_t x) { raw ? s.i32(x) : s.typedInt(x); };
  auto boolean = [&](bool b) { raw ? s.u8(b) : s.typedBool(b); };
  auto single = [&](float f) { raw ? s.f32(f) : s.u8(8).u8(11).f32(f); };
  auto byte = [&](int b) { raw ? s.u8(b) : s.u8(8).u8(2).u8(b); };
  s.header(1).library(2);
  // ClassWithMembers GameData (1), LibraryId 2; values 3, 4, 5
  s.u8(3).i32(1).str("GameData").i32(3).str("worldData").str("chunksSave").str("sceneryObjects").i32(2);
  s.ref(3).ref(4).ref(5);
  // ClassWithMembers WorldData (3)
  s.u8(3).i32(3).str("WorldData").i32(7).str("worldName").str("seed").str("spawnX").str("spawnY").str("spawnZ");
  s.str("set").str("terrainSet").i32(2);
  s.u8(6).i32(6).str("Vale");
  int32(11); int32(4); int32(5); int32(6); boolean(true); boolean(true);
  // SystemClassWithMembers lists (4, 5); _version is ignored whatever it holds
  s.u8(2).i32(4);
  ListClass(s, "ChunkData");
  s.ref(7); int32(2); int32(9);
  s.u8(2).i32(5);
  ListClass(s, "SaveLoadSceneryData");
  s.ref(8); int32(2); int32(3);
  // ArraySingleObject (7, 8)
  s.u8(16).i32(7).i32(2).ref(9).ref(10);
  s.u8(16).i32(8).i32(2).ref(11).ref(12);
  // ClassWithMembers ChunkData (9), then ClassWithId (10) with MetadataId 9
  s.u8(3).i32(9).str("ChunkData").i32(3).str("x").str("y").str("map").i32(2);
  int32(0); int32(0); s.ref(13);
  s.u8(1).i32(10).i32(9);
  int32(10); int32(0); s.ref(14);
  // ClassWithMembers SaveLoadSceneryData (11), ClassWithId (12)
  s.u8(3).i32(11).str("SaveLoadSceneryData").i32(5).str("x").str("y").str("z").str("rotateY").str("ID").i32(2);
  int32(1); int32(2); int32(3); single(45.0f); byte(7);
  s.u8(1).i32(12).i32(11);
  int32(-4); int32(5); int32(-6); single(180.0f); byte(8);
  s.map(13, *v.first).map(14, *v.second).end();
  return s.bytes;
}

// References point forward and backward: the maps and the name string come first, the root
// last; the WorldData is written inline inside the root, after a second library record, and
// names its string by MemberReference; the scenery array is inline in its list.
Bytes OutOfOrderStream(const Sample& v) {
  StreamBuilder s;
  s.header(1).library(2);
  // A map as RectangularOffset with zero lower bounds, the other as plain Rectangular
  s.u8(7).i32(20).u8(5).i32(3).i32(10).i32(126).i32(10).i32(0).i32(0).i32(0).u8(0).u8(2);
  s.raw(v.first->map.data(), v.first->map.size());
  s.map(21, *v.second);
  s.u8(6).i32(30).str("Vale");
  // Typed columns (the second by ClassWithId) before the array that lists them
  s.u8(5).i32(9).str("ChunkData").i32(3).str("x").str("y").str("map").u8(0).u8(0).u8(3).u8(8).u8(8);
  s.str("System.Byte[,,]").i32(2).i32(0).i32(0).ref(20);
  s.u8(1).i32(10).i32(9).i32(10).i32(0).ref(21);
  // BinaryArray Single of ChunkData (7)
  s.u8(7).i32(7).u8(0).i32(1).i32(2).u8(4).str("ChunkData").i32(2).ref(9).ref(10);
  // Typed lists; the scenery list's _items is an inline ArraySingleObject holding inline records
  s.u8(4).i32(4).str(ListName("ChunkData")).i32(3).str("_items").str("_size").str("_version");
  s.u8(4).u8(0).u8(0).str("ChunkData[]").i32(2).u8(8).u8(8).ref(7).i32(2).i32(0);
  s.u8(4).i32(5).str(ListName("SaveLoadSceneryData")).i32(3).str("_items").str("_size").str("_version");
  s.u8(4).u8(0).u8(0).str("SaveLoadSceneryData[]").i32(2).u8(8).u8(8);
  s.u8(16).i32(8).i32(2);
  s.u8(5).i32(11).str("SaveLoadSceneryData").i32(5).str("x").str("y").str("z").str("rotateY").str("ID");
  s.u8(0).u8(0).u8(0).u8(0).u8(0).u8(8).u8(8).u8(8).u8(11).u8(2).i32(2).i32(1).i32(2).i32(3).f32(45.0f).u8(7);
  s.u8(1).i32(12).i32(11).i32(-4).i32(5).i32(-6).f32(180.0f).u8(8);
  s.i32(2).i32(0);
  // The root, typed; its first value is the WorldData record itself, in another library
  s.u8(5).i32(1).str("GameData").i32(3).str("worldData").str("chunksSave").str("sceneryObjects");
  s.u8(4).u8(3).u8(3).str("WorldData").i32(2).str(ListName("ChunkData")).str(ListName("SaveLoadSceneryData")).i32(2);
  s.u8(12).i32(40).str("Cubeworth.Old, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null");
  s.u8(5).i32(3).str("WorldData").i32(7).str("worldName").str("seed").str("spawnX").str("spawnY").str("spawnZ");
  s.str("set").str("terrainSet").u8(1).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(8).u8(8).u8(8).u8(8).u8(1).u8(1);
  s.i32(40).ref(30).i32(11).i32(4).i32(5).i32(6).u8(1).u8(1);
  s.ref(4).ref(5);
  s.end();
  return s.bytes;
}

TEST(LevelReaderVariantsTest, EquivalentStreamsGiveTheSameLevel) {
  Sample v;
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {{"untyped records", UntypedStream(v, false)},
                        {"untyped records, primitives known by name", UntypedStream(v, true)},
                        {"out of order", OutOfOrderStream(v)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto read = ReadLevel(c.bytes);
    ASSERT_TRUE(read) << read.error();
    test::ExpectSameLevel(**read, *v.level);
  }
}

// Null runs fill array slots; only the first _size slots count, so a broken spare slot is
// never followed; an absent list stays absent.
TEST(LevelReaderVariantsTest, NullSlotsAndAbsentLists) {
  Sample v;
  StreamBuilder s;
  s.header(1).library(2);
  s.u8(3).i32(1).str("GameData").i32(3).str("worldData").str("chunksSave").str("sceneryObjects").i32(2);
  s.ref(3).ref(4).null();
  s.u8(3).i32(3).str("WorldData").i32(1).str("worldName").i32(2).u8(6).i32(6).str("Vale");
  s.u8(2).i32(4).str(ListName("ChunkData")).i32(3).str("_items").str("_size").str("_version");
  s.ref(7).typedInt(202).typedInt(0);
  // 300 slots: column, ObjectNullMultiple256 of 200, column, a dangling spare, ObjectNullMultiple of 97
  s.u8(7).i32(7).u8(0).i32(1).i32(300).u8(4).str("ChunkData").i32(2);
  s.ref(9).u8(13).u8(200).ref(10).ref(999).u8(14).i32(97);
  s.u8(3).i32(9).str("ChunkData").i32(3).str("x").str("y").str("map").i32(2).typedInt(0).typedInt(0).ref(13);
  s.u8(1).i32(10).i32(9).typedInt(10).typedInt(0).ref(14);
  s.map(13, *v.first).map(14, *v.second).end();

  auto read = ReadLevel(s.bytes);
  ASSERT_TRUE(read) << read.error();
  const GameData& level = **read;
  EXPECT_EQ(level.worldData->worldName, "Vale");
  EXPECT_EQ(level.worldData->seed, 0) << "members the class lacks keep their defaults";
  EXPECT_FALSE(level.sceneryObjects.has_value());
  ASSERT_TRUE(level.chunksSave.has_value());
  ASSERT_EQ(level.chunksSave->size(), 202u);
  EXPECT_EQ(level.chunksSave->front()->position(), glm::ivec2(0, 0));
  EXPECT_EQ(level.chunksSave->back()->position(), glm::ivec2(10, 0));
  for (std::size_t i = 1; i <= 200; ++i) EXPECT_EQ((*level.chunksSave)[i], nullptr) << i;
}

// The fuzzer starts from these files; a seed that no longer parses would waste its runs.
TEST(LevelReaderVariantsTest, FuzzSeedFilesAreLevels) {
  const char* source = std::getenv("CUBEWORTH_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "CUBEWORTH_SOURCE_DIR is not set";
  FileSystem files(source);
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(source) / "fuzz" / "corpus")) {
    auto bytes = files.ReadAll(entry.path());
    ASSERT_TRUE(bytes) << entry.path();
    auto read = ReadLevel(*bytes);
    EXPECT_TRUE(read) << entry.path() << ": " << read.error();
    ++seen;
  }
  EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace cw

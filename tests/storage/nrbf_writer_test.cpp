#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

#include "level_fixtures.hpp"
#include "storage/nrbf_parser.hpp"
#include "storage/nrbf_reader.hpp"
#include "storage/nrbf_writer.hpp"

namespace cw {
namespace {

using test::StreamBuilder;

std::size_t FirstDifference(const Bytes& a, const Bytes& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

// One column at (10, 20) and one scenery record, with every record written out by hand.
TEST(LevelWriterTest, GoldenStreamOfOneColumnAndOneScenery) {
  auto column = std::make_shared<ChunkData>(glm::ivec2(10, 20));
  column->at(0, 0, 0) = 1;
  column->at(1, 0, 0) = 2;
  column->at(0, 1, 0) = 3;
  column->at(9, 125, 9) = 4;
  auto level = test::MakeLevel("Hill", {column}, {test::MakeScenery(3, 51, -2, 90.5f, 5)});
  level->worldData->seed = -3;
  level->worldData->set = true;

  // The column's block ids in file order, placed by hand: x advances 1,260 bytes, y 10, z 1.
  Bytes mapBytes(12600, 0);
  mapBytes[0] = 1;
  mapBytes[1260] = 2;
  mapBytes[10] = 3;
  mapBytes[12599] = 4;

  StreamBuilder s;
  // SerializationHeaderRecord: RootId 1, HeaderId -1, version 1.0
  s.u8(0x00).i32(1).i32(-1).i32(1).i32(0);
  // BinaryLibrary: LibraryId 2, name (length prefix 0x40: 64 bytes)
  s.u8(0x0C).i32(2).str("Cubeworth, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
  // ClassWithMembersAndTypes GameData, ObjectId 1, 3 members
  s.u8(0x05).i32(1).str("GameData").i32(3).str("worldData").str("chunksSave").str("sceneryObjects");
  //   types Class, SystemClass, SystemClass; Class "WorldData" in library 2; the two list names; LibraryId 2
  s.u8(0x04).u8(0x03).u8(0x03).str("WorldData").i32(2);
  s.str(test::ListName("ChunkData")).str(test::ListName("SaveLoadSceneryData")).i32(2);
  //   values: MemberReference 3, 4, 5
  s.u8(0x09).i32(3).u8(0x09).i32(4).u8(0x09).i32(5);
  // ClassWithMembersAndTypes WorldData, ObjectId 3, 7 members
  s.u8(0x05).i32(3).str("WorldData").i32(7).str("worldName").str("seed").str("spawnX").str("spawnY");
  s.str("spawnZ").str("set").str("terrainSet");
  //   types String, Primitive x6; Int32 x4, Boolean x2; LibraryId 2
  s.u8(0x01).u8(0x00).u8(0x00).u8(0x00).u8(0x00).u8(0x00).u8(0x00);
  s.u8(0x08).u8(0x08).u8(0x08).u8(0x08).u8(0x01).u8(0x01).i32(2);
  //   values: BinaryObjectString id 6 "Hill"; seed -3; spawn 25, 50, 25; set 1; terrainSet 0
  s.u8(0x06).i32(6).str("Hill").i32(-3).i32(25).i32(50).i32(25).u8(1).u8(0);
  // SystemClassWithMembersAndTypes, ObjectId 4, the ChunkData list: _items, _size, _version
  s.u8(0x04).i32(4).str(test::ListName("ChunkData")).i32(3).str("_items").str("_size").str("_version");
  //   types Class, Primitive, Primitive; Class "ChunkData[]" in library 2; Int32, Int32
  s.u8(0x04).u8(0x00).u8(0x00).str("ChunkData[]").i32(2).u8(0x08).u8(0x08);
  //   values: MemberReference 7, _size 1, _version 0
  s.u8(0x09).i32(7).i32(1).i32(0);
  // SystemClassWithMembersAndTypes, ObjectId 5, the SaveLoadSceneryData list
  s.u8(0x04).i32(5).str(test::ListName("SaveLoadSceneryData")).i32(3).str("_items").str("_size").str("_version");
  s.u8(0x04).u8(0x00).u8(0x00).str("SaveLoadSceneryData[]").i32(2).u8(0x08).u8(0x08);
  s.u8(0x09).i32(8).i32(1).i32(0);
  // BinaryArray ObjectId 7: Single, rank 1, length 1, element Class "ChunkData" in library 2; MemberReference 9
  s.u8(0x07).i32(7).u8(0x00).i32(1).i32(1).u8(0x04).str("ChunkData").i32(2).u8(0x09).i32(9);
  // BinaryArray ObjectId 8: Single, rank 1, length 1, element Class "SaveLoadSceneryData"; MemberReference 10
  s.u8(0x07).i32(8).u8(0x00).i32(1).i32(1).u8(0x04).str("SaveLoadSceneryData").i32(2).u8(0x09).i32(10);
  // ClassWithMembersAndTypes ChunkData, ObjectId 9: x, y Int32; map SystemClass "System.Byte[,,]"; LibraryId 2
  s.u8(0x05).i32(9).str("ChunkData").i32(3).str("x").str("y").str("map");
  s.u8(0x00).u8(0x00).u8(0x03).u8(0x08).u8(0x08).str("System.Byte[,,]").i32(2);
  //   values: x 10, y 20, MemberReference 11
  s.i32(10).i32(20).u8(0x09).i32(11);
  // ClassWithMembersAndTypes SaveLoadSceneryData, ObjectId 10: x, y, z Int32, rotateY Single, ID Byte
  s.u8(0x05).i32(10).str("SaveLoadSceneryData").i32(5).str("x").str("y").str("z").str("rotateY").str("ID");
  s.u8(0x00).u8(0x00).u8(0x00).u8(0x00).u8(0x00).u8(0x08).u8(0x08).u8(0x08).u8(0x0B).u8(0x02).i32(2);
  //   values: 3, 51, -2, 90.5f (0x42B50000), 5
  s.i32(3).i32(51).i32(-2).u8(0x00).u8(0x00).u8(0xB5).u8(0x42).u8(5);
  // BinaryArray ObjectId 11: Rectangular, rank 3, lengths 10, 126, 10, element Primitive Byte; 12,600 bytes
  s.u8(0x07).i32(11).u8(0x02).i32(3).i32(10).i32(126).i32(10).u8(0x00).u8(0x02);
  s.raw(mapBytes.data(), mapBytes.size());
  // MessageEnd
  s.u8(0x0B);

  Bytes written = WriteLevel(*level);
  ASSERT_EQ(written.size(), s.bytes.size());
  EXPECT_EQ(FirstDifference(written, s.bytes), written.size());

  auto read = ReadLevel(s.bytes);
  ASSERT_TRUE(read) << read.error();
  test::ExpectSameLevel(**read, *level);
}

// The header, library, three class records, two list records, two empty arrays and MessageEnd.
TEST(LevelWriterTest, NewLevelHasEmptyListsAndArrays) {
  auto level = test::MakeLevel("New", {}, {});
  Bytes written = WriteLevel(*level);

  auto stream = nrbf::ParseStream(written);
  ASSERT_TRUE(stream) << stream.error();
  std::set<int> ids;
  for (const auto& [id, index] : stream->objectIndex) ids.insert(id);
  EXPECT_EQ(ids, (std::set<int>{1, 3, 4, 5, 6, 7, 8}));
  for (int arrayId : {7, 8}) {
    const auto* array = stream->find(arrayId);
    ASSERT_TRUE(array && array->kind == nrbf::Object::Kind::Array);
    EXPECT_EQ(array->lengths, std::vector<std::int32_t>{0});
  }
  StreamBuilder tail;
  tail.u8(0x07).i32(8).u8(0x00).i32(1).i32(0).u8(0x04).str("SaveLoadSceneryData").i32(2).u8(0x0B);
  ASSERT_GE(written.size(), tail.bytes.size());
  EXPECT_TRUE(std::equal(tail.bytes.begin(), tail.bytes.end(), written.end() - static_cast<long>(tail.bytes.size())));

  auto read = ReadLevel(written);
  ASSERT_TRUE(read) << read.error();
  test::ExpectSameLevel(**read, *level);
}

// An absent list is ObjectNull and takes no id, so every later id moves down by two.
TEST(LevelWriterTest, AbsentListIsNullAndLaterIdsMoveDown) {
  auto level = test::MakeLevel("Bare", {}, {test::MakeScenery(1, 2, 3, 0.0f, 1)});
  level->chunksSave.reset();
  Bytes written = WriteLevel(*level);

  auto stream = nrbf::ParseStream(written);
  ASSERT_TRUE(stream) << stream.error();
  const auto* root = stream->find(1);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->values[1].kind, nrbf::Value::Kind::Null);
  EXPECT_EQ(root->values[2].ref, 4);
  std::set<int> ids;
  for (const auto& [id, index] : stream->objectIndex) ids.insert(id);
  EXPECT_EQ(ids, (std::set<int>{1, 3, 4, 5, 6, 7}));

  auto read = ReadLevel(written);
  ASSERT_TRUE(read) << read.error();
  test::ExpectSameLevel(**read, *level);
}

TEST(LevelWriterTest, RoundTrips) {
  struct Case {
    const char* what;
    std::shared_ptr<GameData> level;
  };
  auto many = test::MakeLevel("Many", {}, {});
  for (int i = 0; i < 100; ++i) many->chunksSave->push_back(test::MakeColumn(i % 10 * 10, i / 10 * 10, static_cast<std::uint8_t>(i)));
  for (int i = 0; i < 50; ++i) many->sceneryObjects->push_back(test::MakeScenery(i, -i, i * 3, i * 7.25f, static_cast<std::uint8_t>(i)));
  many->worldData->seed = std::numeric_limits<int>::min();
  many->worldData->terrainSet = true;
  // More than 127 bytes, so the length prefix takes two bytes.
  auto longName = test::MakeLevel(std::string(200, 'n'), {test::MakeColumn(90, 90, 9)}, {});
  auto nonAscii = test::MakeLevel("Гора 山 ✓", {test::MakeColumn(0, 0, 1)}, {test::MakeScenery(0, 0, 0, -45.0f, 255)});

  for (const auto& c : {Case{"all columns", many}, Case{"long name", longName}, Case{"UTF-8 name", nonAscii}}) {
    SCOPED_TRACE(c.what);
    Bytes written = WriteLevel(*c.level);
    auto read = ReadLevel(written);
    ASSERT_TRUE(read) << read.error();
    test::ExpectSameLevel(**read, *c.level);
    EXPECT_EQ(WriteLevel(**read), written);
  }
}

// A column listed twice is written once and comes back as one shared object.
TEST(LevelWriterTest, SharedColumnIsWrittenOnce) {
  auto column = test::MakeColumn(30, 40, 2);
  auto level = test::MakeLevel("Twice", {column, column}, {});
  Bytes once = WriteLevel(*test::MakeLevel("Twice", {column}, {}));
  Bytes written = WriteLevel(*level);
  // One more MemberReference (5 bytes), no second column or map record.
  EXPECT_EQ(written.size(), once.size() + 5);

  auto read = ReadLevel(written);
  ASSERT_TRUE(read) << read.error();
  ASSERT_EQ((*read)->chunksSave->size(), 2u);
  EXPECT_EQ((*read)->chunksSave->at(0), (*read)->chunksSave->at(1));
}

// A few hundred bytes can say "200,000 empty slots"; writing such a level back must size its
// buffer from what it writes (a byte per null slot), not from a column per slot.
TEST(LevelWriterTest, NullSlotsCostTheirBytesNotAColumnEach) {
  constexpr int kSlots = 200000;
  StreamBuilder s;
  s.header(1).library(2);
  s.u8(3).i32(1).str("GameData").i32(3).str("worldData").str("chunksSave").str("sceneryObjects").i32(2);
  s.ref(3).ref(4).ref(5);
  s.u8(3).i32(3).str("WorldData").i32(1).str("worldName").i32(2).u8(6).i32(6).str("Void");
  for (int list : {4, 5}) {
    s.u8(2).i32(list).str(test::ListName(list == 4 ? "ChunkData" : "SaveLoadSceneryData")).i32(3);
    s.str("_items").str("_size").str("_version").ref(list + 3).typedInt(kSlots).typedInt(0);
  }
  for (int array : {7, 8}) s.u8(16).i32(array).i32(kSlots).u8(14).i32(kSlots);
  s.end();
  ASSERT_LT(s.bytes.size(), 1000u);

  auto read = ReadLevel(s.bytes);
  ASSERT_TRUE(read) << read.error();
  ASSERT_EQ((*read)->chunksSave->size(), static_cast<std::size_t>(kSlots));
  const Bytes written = WriteLevel(**read);
  EXPECT_LT(written.capacity(), std::size_t{4} << 20) << "asked for " << written.capacity() << " bytes";
  auto again = ReadLevel(written);
  ASSERT_TRUE(again) << again.error();
  test::ExpectSameLevel(**again, **read);
}

}  // namespace
}  // namespace cw

/*
 * Feeds the level reader damaged, oversized and wrongly typed streams and requires an error with a
 * telling text rather than a crash. The earlier tests write records by hand: Level() gives a small
 * level the reader accepts, and ColumnLevel() and ChunkList() hang a column list on it for a case
 * to spoil. The last two tests cut or flip bytes in the real writer's output.
 * FixturesAreValidWhenIntact underpins the rest, since a base that was already broken would be
 * rejected whatever a case changed.
 */
#include <gtest/gtest.h>

#include <functional>

#include "level_fixtures.hpp"
#include "storage/nrbf_reader.hpp"
#include "storage/nrbf_writer.hpp"

namespace cw {
namespace {

using test::ListName;
using test::StreamBuilder;
using Piece = std::function<void(StreamBuilder&)>;

// A small untyped level: root `rootId`, GameData 1 whose worldData is `worldRef` (0: null) and whose
// chunksSave is object 4 when `withChunks`; WorldData 3 named "L"; then `rest` and MessageEnd.
Bytes Level(const Piece& rest = {}, int worldRef = 3, bool withChunks = false, int rootId = 1) {
  StreamBuilder s;
  s.header(rootId).library(2);
  // Ids 1, 3 and 6 are taken by this frame and 4, 7, 9 and 10 by the column chain. Other records
  // use 20 and up, unless a clash is the point, as in the case that defines 6 again. The values
  // must follow in the order of the names.
  s.u8(3).i32(1).str("GameData").i32(3).str("worldData").str("chunksSave").str("sceneryObjects").i32(2);
  if (worldRef) {
    s.ref(worldRef);
  } else {
    s.null();
  }
  if (withChunks) {
    s.ref(4);
  } else {
    s.null();
  }
  s.null();
  // The class lists just its name; the reader accepts a WorldData without members such as seed.
  s.u8(3).i32(3).str("WorldData").i32(1).str("worldName").i32(2).u8(6).i32(6).str("L");
  // Calling an empty std::function throws, so the default argument has to be skipped.
  if (rest) rest(s);
  s.end();
  return s.bytes;
}

// The ChunkData list 4 with `size` and items `itemsRef`.
void ChunkList(StreamBuilder& s, int itemsRef, int size) {
  s.u8(2).i32(4).str(ListName("ChunkData")).i32(3).str("_items").str("_size").str("_version");
  s.ref(itemsRef).typedInt(size).typedInt(0);
}

// List 4 -> items 7 -> column 9 -> `map` (which defines object 10).
Bytes ColumnLevel(const Piece& map) {
  return Level(
      [&](StreamBuilder& s) {
        ChunkList(s, 7, 1);
        s.u8(16).i32(7).i32(1).ref(9);
        s.u8(3).i32(9).str("ChunkData").i32(3).str("x").str("y").str("map").i32(2).typedInt(0).typedInt(0).ref(10);
        map(s);
      },
      3, true);
}

Bytes Nested(int depth) {
  return Level([depth](StreamBuilder& s) {
    // Each array has one slot, and the next array record fills it, so every turn goes one level
    // deeper. The null after the loop fills the innermost slot.
    for (int i = 0; i < depth; ++i) s.u8(16).i32(100 + i).i32(1);
    s.null();
  });
}

TEST(LevelReaderErrorsTest, FixturesAreValidWhenIntact) {
  auto plain = ReadLevel(Level());
  ASSERT_TRUE(plain) << plain.error();
  EXPECT_EQ((*plain)->worldData->worldName, "L");
  ChunkData column;
  auto withColumn = ReadLevel(ColumnLevel([&](StreamBuilder& s) { s.map(10, column); }));
  ASSERT_TRUE(withColumn) << withColumn.error();
  EXPECT_EQ((*withColumn)->chunksSave->size(), 1u);
  EXPECT_TRUE(ReadLevel(Nested(40))) << "40 nested arrays are within the depth bound";
}

TEST(LevelReaderErrorsTest, BadStreamsAreRejectedWithAReason) {
  ChunkData column;
  struct Case {
    const char* what;
    Bytes bytes;
    const char* reason;
  };
  StreamBuilder v2;
  v2.u8(0).i32(1).i32(-1).i32(2).i32(0).end();
  StreamBuilder huge;
  // The five length bytes decode to 2147483647: seven set bits from each of the first four, then 7
  // << 28. No text follows, so the length itself has to be refused before the reader looks for the
  // bytes.
  huge.header().u8(6).i32(1).u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).u8(0x07);
  const Bytes text = {'h', 'e', 'l', 'l', 'o'};
  Bytes noEnd = Level();
  noEnd.pop_back();

  // The expected text pins down which check fires, so a stream refused for some other reason still
  // fails its case.
  const Case cases[] = {
      {"empty input", {}, "ends inside the header"},
      {"a text file", text, "not a binary object stream"},
      {"version 2.0", v2.bytes, "unsupported stream version 2.0"},
      {"no MessageEnd", noEnd, "no MessageEnd"},
      {"root is the WorldData", Level({}, 3, false, 3), "root object is not a GameData"},
      {"root id names nothing", Level({}, 3, false, 42), "root object is not a GameData"},
      {"no WorldData", Level({}, 0, false), "no WorldData"},
      {"worldData refers to nothing", Level({}, 77), "refers to object 77"},
      {"worldData cycles to the root", Level({}, 1), "worldData is a GameData, not a WorldData"},
      {"list items cycle to the list", Level([](StreamBuilder& s) { ChunkList(s, 4, 0); }, 3, true),
       "items are not an object array"},
      {"_size beyond the items",
       Level([](StreamBuilder& s) { ChunkList(s, 7, 3), s.u8(16).i32(7).i32(2).null().null(); }, 3, true),
       "size 3 exceeds its 2 items"},
      {"negative _size", Level([](StreamBuilder& s) { ChunkList(s, 7, -1), s.u8(16).i32(7).i32(0); }, 3, true),
       "negative size"},
      {"list of the wrong class",
       Level([](StreamBuilder& s) {
         s.u8(2).i32(4).str(ListName("WorldData")).i32(0);
       }, 3, true),
       "chunksSave is not a list of ChunkData"},
      {"map of 10 x 126 x 9",
       ColumnLevel([](StreamBuilder& s) {
         s.u8(7).i32(10).u8(2).i32(3).i32(10).i32(126).i32(9).u8(0).u8(2);
         // The body is supplied in full, 10 * 126 * 9 = 11340 zero bytes, so the shape is the one
         // thing wrong.
         s.bytes.resize(s.bytes.size() + 11340);
       }),
       "is not a [10, 126, 10] byte array"},
      {"map of Int32", ColumnLevel([](StreamBuilder& s) {
         s.u8(7).i32(10).u8(2).i32(3).i32(10).i32(126).i32(10).u8(0).u8(8);
         s.bytes.resize(s.bytes.size() + 4 * 12600);
       }),
       "is not a [10, 126, 10] byte array"},
      {"map absent", ColumnLevel([](StreamBuilder& s) { s.u8(6).i32(10).str("x"); }), "is not a [10, 126, 10]"},
      {"map shorter than its lengths", ColumnLevel([&](StreamBuilder& s) {
         s.map(10, column);
         // With MessageEnd added, 12501 bytes remain for an array that promises 12600.
         s.bytes.erase(s.bytes.end() - 100, s.bytes.end());
       }),
       "ends inside array elements"},
      {"string length beyond any bound", huge.bytes, "is too long"},
      {"string longer than the stream", Level([](StreamBuilder& s) { s.u8(6).i32(20).u8(100).str("abc"); }),
       "ends inside a string"},
      {"member count beyond any bound", Level([](StreamBuilder& s) { s.u8(2).i32(20).str("X").i32(0x7FFFFFFF); }),
       "too many members"},
      {"array length beyond any bound", Level([](StreamBuilder& s) { s.u8(16).i32(20).i32(0x7FFFFFFF); }),
       "array is too large"},
      {"null runs that cost little input and much memory", Level([](StreamBuilder& s) {
         // Two arrays of 1500000 slots, each filled by a single run record, take 28 bytes of
         // input, so the limit has to count slots and not bytes.
         for (int id = 20; id < 22; ++id) s.u8(16).i32(id).i32(1500000).u8(14).i32(1500000);
       }),
       "too many members and elements"},
      {"lengths whose product overflows", Level([](StreamBuilder& s) {
         // Multiplied in 32 bits, the four lengths of 2^31 - 1 wrap around to 1, which would pass
         // for a one-byte array.
         s.u8(7).i32(20).u8(2).i32(4).i32(0x7FFFFFFF).i32(0x7FFFFFFF).i32(0x7FFFFFFF).i32(0x7FFFFFFF).u8(0).u8(2);
       }),
       "array is too large"},
      {"rank 33", Level([](StreamBuilder& s) { s.u8(7).i32(20).u8(2).i32(33); }), "invalid array rank 33"},
      {"single array of rank 2", Level([](StreamBuilder& s) { s.u8(7).i32(20).u8(0).i32(2); }),
       "invalid array rank 2"},
      {"negative array length", Level([](StreamBuilder& s) { s.u8(16).i32(20).i32(-5); }),
       "negative array length -5"},
      {"null run past the array", Level([](StreamBuilder& s) { s.u8(16).i32(20).i32(2).u8(13).u8(5); }),
       "runs past the end"},
      {"nesting beyond the bound", Nested(100), "nested too deeply"},
      {"duplicate object id", Level([](StreamBuilder& s) { s.u8(6).i32(6).str("again"); }), "defined twice"},
      {"ClassWithId without metadata", Level([](StreamBuilder& s) { s.u8(1).i32(20).i32(55); }),
       "no earlier class defines"},
      {"undefined library", Level([](StreamBuilder& s) { s.u8(3).i32(20).str("X").i32(0).i32(9); }),
       "library id 9 is not defined"},
      {"method call record", Level([](StreamBuilder& s) { s.u8(21); }), "unexpected record type 21"},
      {"reference at the top level", Level([](StreamBuilder& s) { s.ref(3); }), "unexpected record type 9"},
      {"typed string primitive", Level([](StreamBuilder& s) { s.u8(16).i32(20).i32(1).u8(8).u8(18); }),
       "invalid primitive type 18"},
  };
  for (const auto& c : cases) {
    auto read = ReadLevel(c.bytes);
    ASSERT_FALSE(read) << c.what;
    EXPECT_NE(read.error().find(c.reason), std::string::npos) << c.what << ": " << read.error();
  }
}

TEST(LevelReaderErrorsTest, WrongMemberKindsAreRejected) {
  struct Case {
    const char* what;
    Piece worldData;
    const char* reason;
  };
  // Makes a piece that defines WorldData 30, to which the loop below points the root; the usual
  // WorldData 3 stays in the stream unreferenced. The given function must write exactly two
  // members, name then seed. It is captured by copy because the parameter is gone when the piece
  // runs.
  auto world = [](std::function<void(StreamBuilder&)> value) {
    return [value](StreamBuilder& s) {
      s.u8(3).i32(30).str("WorldData").i32(2).str("worldName").str("seed").i32(2);
      value(s);
    };
  };
  // The last case is an Int64 with low half 0 and high half 1, which is 4294967296. Cut to 32 bits
  // it would become a plausible seed of 0.
  const Case cases[] = {
      {"name is an Int32", world([](StreamBuilder& s) { s.typedInt(5).typedInt(1); }), "worldName is not an object"},
      {"name is a class", world([](StreamBuilder& s) { s.ref(1).typedInt(1); }), "worldName is not a string"},
      {"seed is a string", world([](StreamBuilder& s) { s.null().u8(6).i32(31).str("7"); }),
       "WorldData.seed is not an Int32"},
      {"seed beyond Int32", world([](StreamBuilder& s) { s.null().u8(8).u8(9).i32(0).i32(1); }),
       "WorldData.seed is not an Int32"},
  };
  for (const auto& c : cases) {
    auto read = ReadLevel(Level(c.worldData, 30));
    ASSERT_FALSE(read) << c.what;
    EXPECT_NE(read.error().find(c.reason), std::string::npos) << c.what << ": " << read.error();
  }
}

TEST(LevelReaderErrorsTest, LimitsOnTheWholeStream) {
  Bytes tooLarge(33u << 20, 0);
  EXPECT_NE(ReadLevel(tooLarge).error().find("too large"), std::string::npos);

  // Each slot is its own ObjectNull record: more records than any level has.
  Bytes manyRecords = Level([](StreamBuilder& s) {
    s.u8(16).i32(20).i32(300000);
    // Byte 10 is a complete ObjectNull record, so 300000 bytes of input are as many records.
    s.bytes.resize(s.bytes.size() + 300000, 10);
  });
  EXPECT_NE(ReadLevel(manyRecords).error().find("too many records"), std::string::npos);
}

Bytes GoldenLike() {
  return WriteLevel(*test::MakeLevel("Cut", {test::MakeColumn(10, 20, 3)}, {test::MakeScenery(1, 2, 3, 4.0f, 5)}));
}

// The end of the map array: everything before it is structure, the map itself is raw bytes.
constexpr std::size_t MapTail = 12600 + 1;

TEST(LevelReaderErrorsTest, EveryTruncationFails) {
  const Bytes full = GoldenLike();
  ASSERT_TRUE(ReadLevel(full));
  // The extra 1 in MapTail is the MessageEnd byte. Both tests built on it depend on the writer
  // putting the map last; with another record after it, this boundary would fall in the wrong
  // place.
  const std::size_t mapStart = full.size() - MapTail;
  // Tries each length through the structure, then steps by 97 inside the map, where one cut is
  // much like the next, and goes byte by byte again over the last 200. The longest prefix lacks
  // just MessageEnd.
  for (std::size_t cut = 0; cut < full.size(); cut += (cut > mapStart && cut + 200 < full.size()) ? 97 : 1) {
    std::span<const std::uint8_t> prefix(full.data(), cut);
    auto read = ReadLevel(prefix);
    ASSERT_FALSE(read) << "cut at " << cut;
    EXPECT_FALSE(read.error().empty()) << "cut at " << cut;
  }
}

// Flipped bits in the record structure must never crash; whatever still parses is a level.
TEST(LevelReaderErrorsTest, FlippedBytesNeverCrash) {
  const Bytes full = GoldenLike();
  const std::size_t structure = full.size() - MapTail;
  int rejected = 0;
  for (std::size_t i = 0; i < structure; ++i) {
    // 0x01 turns an ObjectNull (10) into a MessageEnd (11), 0x80 flips the continuation bit of a
    // string length or the sign of an integer's top byte, and 0xFF inverts the whole byte.
    for (std::uint8_t mask : {0x01, 0x80, 0xFF}) {
      Bytes bad = full;
      bad[i] ^= mask;
      auto read = ReadLevel(bad);
      if (read) {
        EXPECT_TRUE((*read)->worldData) << "byte " << i;
      } else {
        EXPECT_FALSE(read.error().empty());
        ++rejected;
      }
    }
  }
  // A flip that still parses is allowed, so the count makes sure that the error branch ran at all.
  EXPECT_GT(rejected, 0);
}

}  // namespace
}  // namespace cw

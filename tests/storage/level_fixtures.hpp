/*
 * Builds level streams field by field, makes small sample levels in memory and compares two levels
 * part by part. StreamBuilder's methods append to one buffer and return the builder, so a chain of
 * calls reads left to right like the stream itself. Nothing checks that the records fit together,
 * which lets the same calls produce both sound and damaged input.
 */
#pragma once
// Byte-level helpers for writing [MS-NRBF] fixtures by hand, and small sample levels.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "platform/file_system.hpp"
#include "world/game_data.hpp"
#include "world/world_data.hpp"

namespace cw::test {

// Appends little-endian fields; fixtures read as one line per record.
class StreamBuilder {
 public:
  StreamBuilder& u8(int v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  StreamBuilder& i32(std::int32_t v) {
    // The low byte goes first: 126 becomes 7E 00 00 00 and -1 becomes FF FF FF FF.
    auto u = static_cast<std::uint32_t>(v);
    for (int k = 0; k < 4; ++k) u8(static_cast<int>((u >> (8 * k)) & 0xFF));
    return *this;
  }
  StreamBuilder& f32(float v) { return i32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(v))); }
  // Length-prefixed string: 7-bit-encoded byte length, then the UTF-8 bytes.
  StreamBuilder& str(std::string_view s) {
    auto n = static_cast<std::uint32_t>(s.size());
    // A length of 300 gives AC 02: the low seven bits, 2C, with the top bit set because more
    // follows, then 300 >> 7 = 2. The condition is tested at the end, so an empty string still
    // writes its one length byte of 0.
    do {
      u8(static_cast<int>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
      n >>= 7;
    } while (n);
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  StreamBuilder& raw(const std::uint8_t* data, std::size_t n) {
    bytes.insert(bytes.end(), data, data + n);
    return *this;
  }

  // Frequent records.
  StreamBuilder& header(int rootId = 1) { return u8(0).i32(rootId).i32(-1).i32(1).i32(0); }
  StreamBuilder& library(int id = 2) {
    return u8(12).i32(id).str("Cubeworth, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
  }
  // The object may be defined later in the stream than the reference to it.
  StreamBuilder& ref(int id) { return u8(9).i32(id); }
  StreamBuilder& null() { return u8(10); }
  StreamBuilder& end() { return u8(11); }
  // The first 8 is the record type, the second the primitive type Int32; typedBool() differs in
  // the second, which is 1.
  StreamBuilder& typedInt(std::int32_t v) { return u8(8).u8(8).i32(v); }
  StreamBuilder& typedBool(bool v) { return u8(8).u8(1).u8(v ? 1 : 0); }
  // BinaryArray Rectangular [10, 126, 10] of primitive Byte.
  StreamBuilder& map(int id, const ChunkData& column) {
    // The lengths promise 10 * 126 * 10 = 12600 bytes, which raw() has to supply.
    return u8(7).i32(id).u8(2).i32(3).i32(10).i32(126).i32(10).u8(0).u8(2).raw(column.map.data(), column.map.size());
  }

  Bytes bytes;
};

inline std::string ListName(std::string_view element) {
  return "System.Collections.Generic.List`1[[" + std::string(element) +
         ", Cubeworth, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null]]";
}

inline std::shared_ptr<ChunkData> MakeColumn(int x, int z, std::uint8_t fill) {
  auto column = std::make_shared<ChunkData>(glm::ivec2(x, z));
  // Fill 3 gives 3 to 9 and then 3 again. Neighbouring cells differ, so data shifted by one byte
  // does not compare equal.
  for (std::size_t i = 0; i < column->map.size(); ++i) column->map[i] = static_cast<std::uint8_t>(fill + i % 7);
  return column;
}

inline std::shared_ptr<SaveLoadSceneryData> MakeScenery(int x, int y, int z, float rotateY, std::uint8_t id) {
  auto s = std::make_shared<SaveLoadSceneryData>();
  s->x = x;
  s->y = y;
  s->z = z;
  s->rotateY = rotateY;
  s->ID = id;
  return s;
}

inline std::shared_ptr<GameData> MakeLevel(std::string name, ChunkList chunks, SceneryList scenery) {
  auto game = std::make_shared<GameData>();
  game->worldData = std::make_shared<WorldData>(std::move(name), 0, 25, 50, 25);
  game->chunksSave = std::move(chunks);
  game->sceneryObjects = std::move(scenery);
  return game;
}

// A failed ASSERT leaves this function but not the calling test. The ASSERTs guard lines that
// would otherwise dereference null or index past the end.
inline void ExpectSameLevel(const GameData& actual, const GameData& expected) {
  ASSERT_TRUE(actual.worldData && expected.worldData);
  const WorldData& a = *actual.worldData;
  const WorldData& e = *expected.worldData;
  EXPECT_EQ(a.worldName, e.worldName);
  EXPECT_EQ(a.seed, e.seed);
  EXPECT_EQ(glm::ivec3(a.spawnX, a.spawnY, a.spawnZ), glm::ivec3(e.spawnX, e.spawnY, e.spawnZ));
  EXPECT_EQ(a.set, e.set);
  EXPECT_EQ(a.terrainSet, e.terrainSet);
  // An absent list and an empty one count as different.
  ASSERT_EQ(actual.chunksSave.has_value(), expected.chunksSave.has_value());
  if (expected.chunksSave) {
    ASSERT_EQ(actual.chunksSave->size(), expected.chunksSave->size());
    for (std::size_t i = 0; i < expected.chunksSave->size(); ++i) {
      const auto& ac = (*actual.chunksSave)[i];
      const auto& ec = (*expected.chunksSave)[i];
      ASSERT_EQ(ac == nullptr, ec == nullptr) << "column " << i;
      // Both are null here, since the line above required them to agree.
      if (!ec) continue;
      EXPECT_EQ(ac->position(), ec->position()) << "column " << i;
      EXPECT_TRUE(ac->map == ec->map) << "column " << i;
    }
  }
  ASSERT_EQ(actual.sceneryObjects.has_value(), expected.sceneryObjects.has_value());
  if (expected.sceneryObjects) {
    ASSERT_EQ(actual.sceneryObjects->size(), expected.sceneryObjects->size());
    for (std::size_t i = 0; i < expected.sceneryObjects->size(); ++i) {
      const auto& as = (*actual.sceneryObjects)[i];
      const auto& es = (*expected.sceneryObjects)[i];
      ASSERT_EQ(as == nullptr, es == nullptr) << "scenery " << i;
      if (!es) continue;
      EXPECT_EQ(glm::ivec3(as->x, as->y, as->z), glm::ivec3(es->x, es->y, es->z)) << "scenery " << i;
      EXPECT_EQ(as->rotateY, es->rotateY) << "scenery " << i;
      EXPECT_EQ(as->ID, es->ID) << "scenery " << i;
    }
  }
}

}  // namespace cw::test

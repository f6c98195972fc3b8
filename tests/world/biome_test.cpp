/*
 * Checks the biome loader on two kinds of input: the packaged biome, whose values must suit the
 * height at which a new level spawns the player, and small files written to a temporary folder.
 * The latter start from one valid document. It is either loaded as it stands, to check each field,
 * or spoiled in one place, to check that loading fails with a message naming the asset and the
 * problem.
 */
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "world/asset_fixture.hpp"
#include "world/biome_attributes.hpp"
#include "world/noise.hpp"
#include "world/terrain.hpp"

namespace cw {
namespace {

using nlohmann::json;

// The world manager opens a new level with its spawn voxel at this height.
constexpr int NEW_LEVEL_SPAWN_Y = 50;

TEST(BiomeTest, PackagedBiomeLoads) {
  auto result = LoadBiomeAttributes(AssetStore(DefaultAssetDirectory()));
  ASSERT_TRUE(result.ok()) << result.error();
  const BiomeAttributes& b = result.value();
  EXPECT_FALSE(b.biomeName.empty());
  EXPECT_GT(b.terrainScale, 0.0f);
  ASSERT_FALSE(b.lodes.empty());
  for (const auto& lode : b.lodes) EXPECT_FALSE(lode.nodeName.empty());
}

// Flat ground sits at terrainHeight and noise ground between solidGroundHeight and
// solidGroundHeight + terrainHeight: both must leave a new level's spawn in the open air,
// and a flat level's ground must stay above the height-10 death line of some built-in levels.
TEST(BiomeTest, PackagedBiomeKeepsTheNewLevelSpawnAboveGround) {
  auto result = LoadBiomeAttributes(AssetStore(DefaultAssetDirectory()));
  ASSERT_TRUE(result.ok()) << result.error();
  const BiomeAttributes& b = result.value();
  // Both bounds are strict: flat ground at 50 would reach the spawn voxel, and at 10 it would lie
  // level with the death line.
  EXPECT_LT(b.terrainHeight, NEW_LEVEL_SPAWN_Y);
  EXPECT_GT(b.terrainHeight, 10);
  int highest = 0;
  for (int x = 0; x < 100; ++x) {
    for (int z = 0; z < 100; ++z) {
      // Height is the noise scaled by terrainHeight, rounded down, plus the solid ground. With a
      // terrainHeight of 32 and solid ground of 16, noise of 0.5 gives 16 + 16 = 32.
      int h = static_cast<int>(std::floor(Noise::Get2DPerlin(glm::vec2(x, z), 0, b.terrainScale) * b.terrainHeight)) +
              b.solidGroundHeight;
      highest = std::max(highest, h);
      // ASSERT stops at the first bad column, where EXPECT could report up to 10,000 of them.
      ASSERT_GT(h, 4) << x << "," << z;
    }
  }
  EXPECT_LT(highest, NEW_LEVEL_SPAWN_Y);
}

// A list of pairs that start with a string becomes a JSON object, and the extra braces around the
// lode make an array holding one object. Every value is within its limits and minHeight is below
// maxHeight, so a spoiled copy breaks only the rule its case is about.
json validBiome() {
  return {{"biomeName", "Test"},
          {"solidGroundHeight", 16},
          {"terrainHeight", 32},
          {"terrainScale", 0.3},
          {"lodes", {{{"nodeName", "Sand"}, {"blockID", 7}, {"minHeight", 4}, {"maxHeight", 40},
                      {"scale", 0.1}, {"threshold", 0.58}, {"noiseOffset", 300}}}}};
}

// The numbers all differ, so two fields read into each other's place would show. The JSON library
// writes keys in alphabetical order, not in the order they are listed above, so reading by
// position would fail too.
TEST(BiomeTest, FieldsAreReadByName) {
  fixtures::TempAssets assets;
  assets.write("biome/default.json", validBiome().dump());
  auto result = LoadBiomeAttributes(assets.store());
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value().solidGroundHeight, 16);
  EXPECT_EQ(result.value().terrainHeight, 32);
  // The file holds decimal text and the field is a float, so the comparison allows for rounding.
  EXPECT_FLOAT_EQ(result.value().terrainScale, 0.3f);
  ASSERT_EQ(result.value().lodes.size(), 1u);
  const Lode& l = result.value().lodes[0];
  EXPECT_EQ(l.nodeName, "Sand");
  EXPECT_EQ(l.blockID, 7);
  EXPECT_EQ(l.minHeight, 4);
  EXPECT_EQ(l.maxHeight, 40);
  EXPECT_FLOAT_EQ(l.scale, 0.1f);
  EXPECT_FLOAT_EQ(l.threshold, 0.58f);
  EXPECT_FLOAT_EQ(l.noiseOffset, 300.0f);
}

TEST(BiomeTest, BadDataIsRejectedWithAMessage) {
  struct Case {
    const char* name;
    std::function<void(json&)> spoil;
    const char* message;
  };
  // Limits are tested one step outside: 126 against 125, 256 against 255, 65 lodes against 64. The
  // reversed range raises minHeight to 50 over a maxHeight of 40. The misspelt field is added
  // beside the correct one, so the unknown name alone must cause the failure.
  const std::vector<Case> cases = {
      {"missing amplitude", [](json& b) { b.erase("terrainHeight"); }, "missing field \"terrainHeight\""},
      {"ground above the world", [](json& b) { b["terrainHeight"] = 126; }, "\"terrainHeight\" must lie in 0..125"},
      {"scale as text", [](json& b) { b["terrainScale"] = "0.3"; }, "\"terrainScale\" must be a number"},
      {"fractional height", [](json& b) { b["solidGroundHeight"] = 16.5; }, "must be a whole number"},
      {"lodes not a list", [](json& b) { b["lodes"] = json::object(); }, "\"lodes\" must be an array"},
      {"block id past a byte", [](json& b) { b["lodes"][0]["blockID"] = 256; }, "lodes[0]: \"blockID\" must lie in 0..255"},
      {"reversed range", [](json& b) { b["lodes"][0]["minHeight"] = 50; }, "minHeight is above maxHeight"},
      {"threshold above one", [](json& b) { b["lodes"][0]["threshold"] = 1.5; }, "\"threshold\""},
      {"misspelt lode field", [](json& b) { b["lodes"][0]["treshold"] = 0.5; }, "unknown field \"treshold\""},
      {"too many lodes",
       [](json& b) {
         while (b["lodes"].size() < 65) b["lodes"].push_back(b["lodes"][0]);
       },
       "at most 64"},
  };
  for (const auto& c : cases) {
    // A fresh document and folder for each case, so no damage carries over to the next.
    json biome = validBiome();
    c.spoil(biome);
    fixtures::TempAssets assets;
    assets.write("biome/default.json", biome.dump());
    auto result = LoadBiomeAttributes(assets.store());
    EXPECT_FALSE(result.ok()) << c.name;
    EXPECT_NE(result.error().find(c.message), std::string::npos) << c.name << ": " << result.error();
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix:
    // the asset's name without its extension.
    EXPECT_EQ(result.error().rfind("biome/default: ", 0), 0u) << c.name << ": " << result.error();
  }
}

}  // namespace
}  // namespace cw

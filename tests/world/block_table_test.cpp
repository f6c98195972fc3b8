/*
 * Checks the loader that turns the block table and its shape files into block types, first on the
 * packaged assets and then on small fixtures. The fixtures are a minimal table and a cube shape,
 * written to a temporary folder and loaded from there; the failure tests spoil one detail of
 * either and look for the matching message. Cube geometry comes from the VoxelData tables, both
 * when a fixture is built and when the packaged cube is checked, so the two must agree in face and
 * corner order. The last tests cover texture lookup by face and the size of the atlas picture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/log.hpp"
#include "world/asset_fixture.hpp"
#include "world/block_table.hpp"
#include "world/voxel_data.hpp"

namespace cw {
namespace {

using nlohmann::json;

AssetStore packagedAssets() { return AssetStore(DefaultAssetDirectory()); }

json cubeShape() {
  json faces = json::array();
  // The order must match the rows of voxelTris and faceChecks, since the same index picks the
  // name, the corners and the normal.
  const char* names[] = {"back", "front", "top", "bottom", "left", "right"};
  for (int f = 0; f < 6; ++f) {
    json verts = json::array();
    for (int k = 0; k < 4; ++k) {
      // The table gives four corner numbers per face, and each is looked up among the cube's
      // corners. Faces share no vertices, so a cube has 6 * 4 = 24, each with its own uv.
      glm::vec3 p = VoxelData::voxelVerts[VoxelData::voxelTris[f][k]];
      glm::vec2 uv = VoxelData::voxelUvs[k];
      verts.push_back({{"position", {p.x, p.y, p.z}}, {"uv", {uv.x, uv.y}}});
    }
    glm::ivec3 n = VoxelData::faceChecks[f];
    faces.push_back({{"direction", names[f]}, {"normal", {n.x, n.y, n.z}}, {"vertData", verts},
                     {"triangles", {0, 1, 2, 2, 1, 3}}});
  }
  return {{"blockName", "Cube"}, {"faces", faces}};
}

// The remainder keeps the tile within 0..15 for any id: 17 uses tile 1 and 256 uses tile 0. The
// 257-kind case can thus fail only on the count. No fixture writes the icon file, so the tables
// that load also show that the loader does not ask for it.
json blockEntry(int id, bool solid, bool transparent) {
  return {{"id", id},           {"blockName", "Kind " + std::to_string(id)}, {"isSolid", solid},
          {"isTransparent", transparent}, {"isFatal", false}, {"shape", "cube"},
          {"icon", "textures/icons/k"},   {"textures", {{"all", id % 16}}}};
}

// The smallest table the loader accepts: air and the eight kinds world generation needs.
json minimalTable() {
  json entries = json::array();
  entries.push_back(blockEntry(0, false, true));
  // Ids run without gaps from air at 0, so an entry's position in the array is also its id; the
  // tests below index by it.
  for (int id = 1; id < MIN_BLOCK_KINDS; ++id) entries.push_back(blockEntry(id, true, false));
  return {{"blockTypes", entries}};
}

// The folder is deleted on return, so the result must hold everything it needs, shapes included,
// in memory.
Result<std::vector<BlockType>> loadFixture(const json& table, const json& shape) {
  fixtures::TempAssets assets;
  assets.write("blocks/blocks.json", table.dump());
  assets.write("shapes/cube.json", shape.dump());
  return LoadBlockTypes(assets.store());
}

TEST(BlockTableTest, PackagedTableHasTheKindsTheGameRelies) {
  auto result = LoadBlockTypes(packagedAssets());
  ASSERT_TRUE(result.ok()) << result.error();
  const auto& blocks = result.value();
  EXPECT_GE(blocks.size() - 1, 12u);
  EXPECT_FALSE(blocks[0].isSolid);
  EXPECT_TRUE(blocks[0].isTransparent);
  for (int id : {1, 2, 3, 4, 5, 8}) {
    EXPECT_TRUE(blocks[id].isSolid && !blocks[id].isTransparent && !blocks[id].isFatal) << "generator block " << id;
  }
  // A missing name is recorded as a failure and answered with air, so the reference stays valid
  // and the remaining checks still run.
  auto kind = [&](const std::string& name) -> const BlockType& {
    for (const auto& b : blocks) {
      if (b.blockName == name) return b;
    }
    ADD_FAILURE() << "no block named " << name;
    return blocks[0];
  };
  EXPECT_TRUE(kind("Lava").isFatal && kind("Lava").isSolid);
  EXPECT_TRUE(kind("Glass").isTransparent && kind("Glass").isSolid);
  EXPECT_TRUE(kind("Leaves").isTransparent);
  EXPECT_EQ(kind("Stone Slab").meshData->blockName, "Slab");
  // "sides" and the face names expand onto the six faces.
  const BlockType& grass = kind("Grass");
  EXPECT_EQ(grass.topFaceTexture, 0);
  EXPECT_EQ(grass.bottomFaceTexture, 2);
  // Faces 0, 1, 4 and 5 are back, front, left and right, the four that "sides" fills; top and
  // bottom have tiles of their own.
  for (int f : {0, 1, 4, 5}) EXPECT_EQ(grass.GetTextureID(f), 1);
}

TEST(BlockTableTest, PackagedShapesAreSharedAndIconsExist) {
  auto assets = packagedAssets();
  auto result = LoadBlockTypes(assets);
  ASSERT_TRUE(result.ok()) << result.error();
  // Compares addresses, not contents: blocks with the same shape must point to one mesh. A copy
  // per block would make this set as large as the table.
  std::set<const VoxelMeshData*> shapes;
  for (std::size_t id = 0; id < result.value().size(); ++id) {
    const auto& b = result.value()[id];
    shapes.insert(b.meshData.get());
    // Air is left out, as it need not have an icon.
    if (id != 0) {
      EXPECT_TRUE(assets.Exists(b.icon)) << b.blockName << " icon " << b.icon;
    }
  }
  EXPECT_EQ(shapes.size(), 2u);
}

TEST(BlockTableTest, CubeShapeIsAuthoredFromTheUnitCubeTables) {
  auto cube = LoadVoxelMeshData(packagedAssets(), "cube");
  ASSERT_TRUE(cube.ok()) << cube.error();
  ASSERT_EQ(cube.value()->faces.size(), 6u);
  for (int f = 0; f < 6; ++f) {
    const auto& face = cube.value()->faces[f];
    ASSERT_EQ(face.vertData.size(), 4u);
    for (int k = 0; k < 4; ++k) {
      // Compared without tolerance, so the file must give exactly the table's corners in the
      // table's order.
      EXPECT_EQ(face.vertData[k].position, VoxelData::voxelVerts[VoxelData::voxelTris[f][k]]) << f << "/" << k;
      EXPECT_EQ(face.vertData[k].uv, VoxelData::voxelUvs[k]) << f << "/" << k;
    }
    EXPECT_EQ(face.triangles, (std::vector<int>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(face.normal, glm::vec3(VoxelData::faceChecks[f]));
  }
}

TEST(BlockTableTest, ShorthandPrecedence) {
  json table = minimalTable();
  // A face's own name beats "sides", which beats "all". Front takes 9 and top 11; back, left and
  // right fall to 7; bottom is not a side and falls through to 3.
  table["blockTypes"][2]["textures"] = {{"all", 3}, {"sides", 7}, {"front", 9}, {"top", 11}};
  auto result = loadFixture(table, cubeShape());
  ASSERT_TRUE(result.ok()) << result.error();
  const BlockType& b = result.value()[2];
  EXPECT_EQ(b.backFaceTexture, 7);
  EXPECT_EQ(b.frontFaceTexture, 9);
  EXPECT_EQ(b.topFaceTexture, 11);
  EXPECT_EQ(b.bottomFaceTexture, 3);
  EXPECT_EQ(b.leftFaceTexture, 7);
  EXPECT_EQ(b.rightFaceTexture, 7);
}

TEST(BlockTableTest, BadDataIsRejectedWithAMessage) {
  struct Case {
    const char* name;
    std::function<void(json& table, json& shape)> spoil;
    const char* message;
  };
  // Each case breaks one rule, often by the smallest step: tile 16 against a limit of 15, 257
  // kinds against 256, eight kinds left where nine are needed, index 4 in a face of four vertices.
  // Taking one index from six leaves five, which is no whole number of triangles. The inward case
  // swaps two corners in both triangles, which reverses their winding but leaves the vertices and
  // the normal correct.
  const std::vector<Case> cases = {
      {"air is solid", [](json& t, json&) { t["blockTypes"][0]["isSolid"] = true; }, "id 0 must be air"},
      {"tile 16", [](json& t, json&) { t["blockTypes"][3]["textures"] = {{"all", 16}}; }, "must lie in 0..15"},
      {"negative tile", [](json& t, json&) { t["blockTypes"][3]["textures"] = {{"all", -1}}; }, "must lie in 0..15"},
      {"a face without tile", [](json& t, json&) { t["blockTypes"][3]["textures"] = {{"top", 1}}; },
       "no tile for the back face"},
      {"257 kinds",
       [](json& t, json&) {
         while (t["blockTypes"].size() < 257) t["blockTypes"].push_back(blockEntry(int(t["blockTypes"].size()), true, false));
       },
       "at most 256"},
      {"too few kinds", [](json& t, json&) { t["blockTypes"].erase(8); }, "at least 9"},
      {"out of id order", [](json& t, json&) { std::swap(t["blockTypes"][3], t["blockTypes"][4]); }, "id order"},
      {"misspelt field", [](json& t, json&) { t["blockTypes"][2]["isSoild"] = true; }, "unknown field \"isSoild\""},
      {"missing flag", [](json& t, json&) { t["blockTypes"][2].erase("isFatal"); }, "missing field \"isFatal\""},
      {"kind without icon", [](json& t, json&) { t["blockTypes"][6]["icon"] = ""; }, "\"icon\" must not be empty"},
      {"flag as number", [](json& t, json&) { t["blockTypes"][2]["isFatal"] = 1; }, "must be true or false"},
      {"unknown shape", [](json& t, json&) { t["blockTypes"][5]["shape"] = "wedge"; }, "shapes/wedge: asset not found"},
      {"five faces", [](json&, json& s) { s["faces"].erase(5); }, "exactly 6 faces"},
      {"index past the face", [](json&, json& s) { s["faces"][2]["triangles"][4] = 4; }, "not a vertex of this face"},
      {"negative index", [](json&, json& s) { s["faces"][2]["triangles"][0] = -1; }, "not a vertex of this face"},
      {"partial triangle", [](json&, json& s) { s["faces"][1]["triangles"].erase(5); }, "three indices per triangle"},
      {"inward winding", [](json&, json& s) { s["faces"][4]["triangles"] = {0, 2, 1, 2, 3, 1}; }, "faces inward"},
      {"faces out of order", [](json&, json& s) { std::swap(s["faces"][0], s["faces"][1]); }, "normal does not point back"},
      {"uv off the tile", [](json&, json& s) { s["faces"][0]["vertData"][3]["uv"] = {1.5, 1}; }, "uv must lie in 0..1"},
  };
  for (const auto& c : cases) {
    // Both documents are rebuilt for each case, because a case may change either one.
    json table = minimalTable();
    json shape = cubeShape();
    c.spoil(table, shape);
    auto result = loadFixture(table, shape);
    EXPECT_FALSE(result.ok()) << c.name;
    EXPECT_NE(result.error().find(c.message), std::string::npos) << c.name << ": " << result.error();
    // A failed load must hand out no partly filled table, so the fallback has to come back.
    EXPECT_TRUE(result.valueOr({}).empty()) << c.name;
  }
}

TEST(BlockTableTest, UnreadableTableNamesTheAsset) {
  fixtures::TempAssets assets;
  assets.write("blocks/blocks.json", "{\"blockTypes\": [");
  auto broken = LoadBlockTypes(assets.store());
  // Searched for as a part, because details from the parser may follow it; the missing asset's
  // message below is compared whole.
  EXPECT_NE(broken.error().find("blocks/blocks: not valid JSON"), std::string::npos) << broken.error();
  // The temporary folder lives until the end of this statement, so it exists but is empty while
  // the loader runs.
  auto missing = LoadBlockTypes(fixtures::TempAssets().store());
  EXPECT_EQ(missing.error(), "blocks/blocks: asset not found");
}

TEST(BlockTypeTest, GetTextureIdFollowsFaceOrder) {
  BlockType b;
  // Each face gets 10 plus its index, so a lookup that mixes up two faces returns the wrong
  // number.
  b.backFaceTexture = 10;
  b.frontFaceTexture = 11;
  b.topFaceTexture = 12;
  b.bottomFaceTexture = 13;
  b.leftFaceTexture = 14;
  b.rightFaceTexture = 15;
  // Must exist before the first lookup, so that it can show that valid faces log nothing.
  LogCapture log;
  for (int f = 0; f < 6; ++f) EXPECT_EQ(b.GetTextureID(f), 10 + f);
  EXPECT_EQ(log.lines().size(), 0u);
  // The nearest values outside 0..5 on either side. Both fall back to tile 0 and log one error.
  for (int bad : {6, -1}) {
    // Emptied each time so that the count of 1 belongs to this index alone.
    log.clear();
    EXPECT_EQ(b.GetTextureID(bad), 0);
    EXPECT_EQ(log.count("Error in GetTextureID; invalid face index"), 1) << bad;
  }
}

TEST(TextureAssetsTest, AtlasHoldsFourBySixteenPixelTiles) {
  auto png = packagedAssets().Read("textures/atlas");
  ASSERT_TRUE(png.has_value());
  // The two sizes read below end at byte 24.
  ASSERT_GE(png->size(), 24u);
  // PNG stores numbers with the highest byte first, so the bytes 0, 0, 1, 2 give 256 + 2 = 258.
  auto be32 = [&](std::size_t at) {
    return (int((*png)[at]) << 24) | (int((*png)[at + 1]) << 16) | (int((*png)[at + 2]) << 8) | int((*png)[at + 3]);
  };
  // A PNG opens with an 8-byte signature and the 8-byte length and type of its header chunk, so
  // the width starts at byte 16 and the height at byte 20. The size can be checked without
  // decoding the picture.
  EXPECT_EQ(be32(16), VoxelData::TextureAtlasSizeInBlocks * 16);
  EXPECT_EQ(be32(20), VoxelData::TextureAtlasSizeInBlocks * 16);
  EXPECT_TRUE(packagedAssets().Exists("textures/lava"));
}

}  // namespace
}  // namespace cw

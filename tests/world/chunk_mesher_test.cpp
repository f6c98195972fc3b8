#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/asset_store.hpp"
#include "world/block_table.hpp"
#include "world/chunk_mesher.hpp"

namespace cw {
namespace {

class ChunkMesherTest : public testing::Test {
 protected:
  void SetUp() override {
    AssetStore assets(DefaultAssetDirectory());
    auto table = LoadBlockTypes(assets);
    ASSERT_TRUE(table.ok()) << table.error;
    types = table.value;
    for (std::size_t i = 0; i < types.size(); ++i) {
      if (types[i].isFatal && types[i].isSolid) lava = static_cast<std::uint8_t>(i);
      if (types[i].isTransparent && types[i].isSolid && !types[i].isFatal) glass = static_cast<std::uint8_t>(i);
    }
    ASSERT_NE(lava, 0);
    ASSERT_NE(glass, 0);
    ASSERT_FALSE(types[stone].isTransparent);
    blocks = BlockFaces(types);
  }

  // Everything outside the column is air unless a test says otherwise.
  MeshBuffers build(const ChunkData& data, bool outsideTransparent = true) {
    MeshBuffers out;
    BuildChunkMesh(data, blocks, [&](glm::ivec3) { return outsideTransparent; }, out);
    return out;
  }

  std::vector<BlockType> types;
  BlockFaces blocks;
  std::uint8_t stone = 2;
  std::uint8_t lava = 0;
  std::uint8_t glass = 0;
  ChunkData data{glm::ivec2(0, 0)};
};

TEST_F(ChunkMesherTest, FaceCulling) {
  struct Case {
    const char* name;
    std::vector<std::pair<glm::ivec3, std::uint8_t*>> blocks;
    std::size_t opaqueFaces, transparentFaces;
  };
  const std::vector<Case> cases = {
      {"one cube at the corner", {{{0, 0, 0}, &stone}}, 6, 0},
      {"two cubes side by side", {{{4, 5, 4}, &stone}, {{5, 5, 4}, &stone}}, 10, 0},
      {"glass beside stone", {{{4, 5, 4}, &stone}, {{5, 5, 4}, &glass}}, 6, 5},
      {"two glass blocks", {{{4, 5, 4}, &glass}, {{5, 5, 4}, &glass}}, 0, 12},
  };
  for (const auto& c : cases) {
    data.map.fill(0);
    for (const auto& [pos, id] : c.blocks) data.at(pos.x, pos.y, pos.z) = *id;
    const MeshBuffers mesh = build(data);
    EXPECT_EQ(mesh.triangles.size(), c.opaqueFaces * 6) << c.name;
    EXPECT_EQ(mesh.transparentTriangles.size(), c.transparentFaces * 6) << c.name;
    EXPECT_EQ(mesh.vertices.size(), (c.opaqueFaces + c.transparentFaces) * 4) << c.name;
    EXPECT_EQ(mesh.uvs.size(), mesh.vertices.size()) << c.name;
  }
}

TEST_F(ChunkMesherTest, OneCubeVerticesAreRelativeToTheCorner) {
  data.at(0, 0, 0) = stone;
  const MeshBuffers mesh = build(data);
  ASSERT_EQ(mesh.vertices.size(), 24u);
  ASSERT_EQ(mesh.triangles.size(), 36u);
  for (const glm::vec3& v : mesh.vertices) {
    EXPECT_TRUE(v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1 && v.z >= 0 && v.z <= 1);
  }
  for (int t : mesh.triangles) EXPECT_LT(t, 24);
}

TEST_F(ChunkMesherTest, OutsideNeighboursDecideBorderFaces) {
  data.at(0, 0, 0) = stone;
  // Opaque neighbours all round the column: only the faces towards the column's inside stay.
  EXPECT_EQ(build(data, false).triangles.size(), 3u * 6);
  // The bottom layer faces y = -1, which the world answers as air.
  std::vector<glm::ivec3> asked;
  MeshBuffers out;
  BuildChunkMesh(data, blocks, [&](glm::ivec3 p) { asked.push_back(p); return false; }, out);
  EXPECT_EQ(asked, (std::vector<glm::ivec3>{{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}));
}

TEST_F(ChunkMesherTest, LavaKeepsRawUvsAndGoesToItsOwnList) {
  data.at(3, 3, 3) = lava;
  const MeshBuffers mesh = build(data);
  EXPECT_EQ(mesh.lavaTriangles.size(), 36u);
  EXPECT_TRUE(mesh.triangles.empty());
  const auto& face = types[lava].meshData->faces[0];
  for (std::size_t i = 0; i < face.vertData.size(); ++i) EXPECT_EQ(mesh.uvs[i], face.vertData[i].uv);
}

TEST_F(ChunkMesherTest, AtlasCoordinates) {
  EXPECT_EQ(BlockFaces::AddTexture(5, {0, 0}, false), glm::vec2(0.25f, 0.5f));
  EXPECT_EQ(BlockFaces::AddTexture(5, {1, 1}, false), glm::vec2(0.5f, 0.75f));
  EXPECT_EQ(BlockFaces::AddTexture(0, {0, 1}, false), glm::vec2(0.0f, 1.0f));
  EXPECT_EQ(BlockFaces::AddTexture(15, {1, 0}, false), glm::vec2(1.0f, 0.0f));
  EXPECT_EQ(BlockFaces::AddTexture(7, {0.3f, 0.6f}, true), glm::vec2(0.3f, 0.6f));
}

TEST_F(ChunkMesherTest, UnknownIdsActAsAir) {
  data.at(4, 4, 4) = stone;
  data.at(5, 4, 4) = 250;
  const MeshBuffers mesh = build(data);
  EXPECT_EQ(mesh.triangles.size(), 6u * 6);
}

}  // namespace
}  // namespace cw

/*
 * Checks that BuildChunkMesh turns a column of block ids into the right vertices, uvs and triangle
 * lists. The fixture loads the packaged block table, picks ids by their flags and builds
 * BlockFaces from the table. Small tests place a few cubes and count or inspect faces; the larger
 * ones compare whole buffers with ReferenceMesh, a plain loop over voxels and faces. Both meshers
 * must be given the same column, table and outside rule, and since lists are compared element by
 * element, the order of faces matters as much as their number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <functional>
#include <random>

#include "platform/asset_store.hpp"
#include "platform/render/mesh.hpp"
#include "world/block_table.hpp"
#include "world/chunk_mesher.hpp"

namespace cw {
namespace {

// gtest builds a new fixture for each test, so a test may write to data, types or blocks without
// restoring them. blocks is derived from types and has to be built again after types changes.
class ChunkMesherTest : public testing::Test {
 protected:
  void SetUp() override {
    AssetStore assets(DefaultAssetDirectory());
    auto table = LoadBlockTypes(assets);
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a missing table.
    ASSERT_TRUE(table.ok()) << table.error();
    types = table.value();
    for (std::size_t i = 0; i < types.size(); ++i) {
      if (types[i].isFatal && types[i].isSolid) lava = static_cast<std::uint8_t>(i);
      // Excluding fatal blocks keeps glass and lava from being the same id. If several types
      // match, the last one wins.
      if (types[i].isTransparent && types[i].isSolid && !types[i].isFatal) glass = static_cast<std::uint8_t>(i);
    }
    // 0 is the starting value as well as the id used for air, so a 0 here means that no type had
    // the wanted flags.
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
    // Holds pointers to the fixture's ids; the value is read when the cube is placed.
    std::vector<std::pair<glm::ivec3, std::uint8_t*>> blocks;
    std::size_t opaqueFaces, transparentFaces;
  };
  // Two stone cubes have 12 faces and lose the 2 that touch, leaving 10. Stone keeps its face
  // towards glass because glass is transparent, while glass loses its face towards opaque stone: 6
  // and 5. Two glass blocks hide nothing from each other, so all 12 stay.
  const std::vector<Case> cases = {
      {"one cube at the corner", {{{0, 0, 0}, &stone}}, 6, 0},
      {"two cubes side by side", {{{4, 5, 4}, &stone}, {{5, 5, 4}, &stone}}, 10, 0},
      {"glass beside stone", {{{4, 5, 4}, &stone}, {{5, 5, 4}, &glass}}, 6, 5},
      {"two glass blocks", {{{4, 5, 4}, &glass}, {{5, 5, 4}, &glass}}, 0, 12},
  };
  for (const auto& c : cases) {
    // The cases share one column, so the cubes of the case before must go first.
    data.map.fill(0);
    for (const auto& [pos, id] : c.blocks) data.at(pos.x, pos.y, pos.z) = *id;
    const MeshBuffers mesh = build(data);
    // A face is a quad with 4 vertices and 6 indices: 10 faces give 60 indices and 40 vertices.
    EXPECT_EQ(mesh.triangles.size(), c.opaqueFaces * 6) << c.name;
    EXPECT_EQ(mesh.transparentTriangles.size(), c.transparentFaces * 6) << c.name;
    EXPECT_EQ(mesh.vertices.size(), (c.opaqueFaces + c.transparentFaces) * 4) << c.name;
    EXPECT_EQ(mesh.uvs.size(), mesh.vertices.size()) << c.name;
  }
}

TEST_F(ChunkMesherTest, OneCubeVerticesAreRelativeToTheCorner) {
  data.at(0, 0, 0) = stone;
  const MeshBuffers mesh = build(data);
  // The six faces share no vertices, so there are 6 * 4 = 24 of them, not the 8 corners of a cube.
  ASSERT_EQ(mesh.vertices.size(), 24u);
  ASSERT_EQ(mesh.triangles.size(), 36u);
  for (const glm::vec3& v : mesh.vertices) {
    // A voxel's position is its low corner, not its centre, so the cube at the origin spans 0 to 1
    // on all axes.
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
  // The comparison is ordered: the neighbours outside must be asked once each, in face order. The
  // three neighbours within the column must not reach the callback at all.
  EXPECT_EQ(asked, (std::vector<glm::ivec3>{{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}));
}

TEST_F(ChunkMesherTest, LavaKeepsRawUvsAndGoesToItsOwnList) {
  data.at(3, 3, 3) = lava;
  const MeshBuffers mesh = build(data);
  EXPECT_EQ(mesh.lavaTriangles.size(), 36u);
  EXPECT_TRUE(mesh.triangles.empty());
  // The rest of the column is empty, so no face of the lava block is culled and the uvs of face 0
  // come first in the buffer.
  const auto& face = types[lava].meshData->faces[0];
  for (std::size_t i = 0; i < face.vertData.size(); ++i) EXPECT_EQ(mesh.uvs[i], face.vertData[i].uv);
}

TEST_F(ChunkMesherTest, AtlasCoordinates) {
  // The atlas is 4 by 4 with rows counted from the top. Texture 5 is column 1, row 1, so its low
  // corner is at x = 0.25 and y = 1 - 0.25 - 0.25 = 0.5.
  EXPECT_EQ(BlockFaces::AddTexture(5, {0, 0}, false), glm::vec2(0.25f, 0.5f));
  EXPECT_EQ(BlockFaces::AddTexture(5, {1, 1}, false), glm::vec2(0.5f, 0.75f));
  EXPECT_EQ(BlockFaces::AddTexture(0, {0, 1}, false), glm::vec2(0.0f, 1.0f));
  EXPECT_EQ(BlockFaces::AddTexture(15, {1, 0}, false), glm::vec2(1.0f, 0.0f));
  // With the last argument true the uv passes through and the texture number has no effect.
  EXPECT_EQ(BlockFaces::AddTexture(7, {0.3f, 0.6f}, true), glm::vec2(0.3f, 0.6f));
}

TEST_F(ChunkMesherTest, UnknownIdsActAsAir) {
  data.at(4, 4, 4) = stone;
  data.at(5, 4, 4) = 250;
  const MeshBuffers mesh = build(data);
  // The stone keeps the face towards id 250, and that id adds no opaque faces of its own.
  EXPECT_EQ(mesh.triangles.size(), 6u * 6);
}

}  // namespace
}  // namespace cw

namespace cw {
namespace {

// The meshing rule written out plainly, voxel by voxel and face by face: the fast mesher's
// shortcuts (air rows, rows boxed in by opaque rows) must give exactly this output.
MeshBuffers ReferenceMesh(const ChunkData& data, const std::vector<BlockType>& types,
                          const std::function<bool(glm::ivec3)>& outside) {
  // Ids past the end of the table count as transparent and not solid, and the size test comes
  // first so that types is not indexed out of range.
  auto transparent = [&](std::uint8_t id) { return id >= types.size() || types[id].isTransparent; };
  auto solid = [&](std::uint8_t id) { return id < types.size() && types[id].isSolid; };
  MeshBuffers out;
  // The order y, x, z, then face fixes where each vertex lands in the buffers. Changing it here
  // breaks the comparison even if the same faces come out.
  for (int y = 0; y < 126; ++y)
    for (int x = 0; x < 10; ++x)
      for (int z = 0; z < 10; ++z) {
        const std::uint8_t id = data.at(x, y, z);
        if (!solid(id)) continue;
        const BlockType& block = types[id];
        for (int f = 0; f < 6; ++f) {
          const glm::ivec3 n = glm::ivec3(x, y, z) + VoxelData::faceChecks[static_cast<std::size_t>(f)];
          const bool inside = n.x >= 0 && n.x < 10 && n.y >= 0 && n.y < 126 && n.z >= 0 && n.z < 10;
          if (!(inside ? transparent(data.at(n.x, n.y, n.z)) : outside(n))) continue;
          const FaceMeshData& face = block.meshData->faces[static_cast<std::size_t>(f)];
          for (const VertData& v : face.vertData) {
            out.vertices.push_back(glm::vec3(x, y, z) + v.position);
            out.uvs.push_back(BlockFaces::AddTexture(block.GetTextureID(f), v.uv, block.isFatal));
          }
          // Transparency is tested before isFatal, so a block with both flags goes to the
          // transparent list.
          auto& list = block.isTransparent ? out.transparentTriangles
                                           : (block.isFatal ? out.lavaTriangles : out.triangles);
          // A face's indices start at 0 and are shifted by the vertices already emitted: the third
          // quad of a lone cube starts at 8. vertexIndex may move on only after the triangles are
          // added.
          for (int t : face.triangles) list.push_back(out.vertexIndex + t);
          out.vertexIndex += static_cast<int>(face.vertData.size());
        }
      }
  // Normals and bounds as a mesh works them out from the finished lists.
  Mesh mesh;
  mesh.SetVertices(out.vertices);
  mesh.SetSubMeshCount(3);
  mesh.SetTriangles(out.triangles, 0);
  mesh.SetTriangles(out.transparentTriangles, 1);
  mesh.SetTriangles(out.lavaTriangles, 2);
  // Normals follow from the triangles around each vertex, so all three lists have to be set before
  // this call.
  mesh.RecalculateNormals();
  out.normals = mesh.normals();
  out.boundsMin = mesh.boundsMin();
  out.boundsMax = mesh.boundsMax();
  return out;
}

void ExpectSameMesh(const MeshBuffers& actual, const MeshBuffers& expected, const std::string& label) {
  EXPECT_EQ(actual.vertexIndex, static_cast<int>(expected.vertices.size())) << label;
  // Floats are compared exactly, so both meshers must arrive at the same bits, not just at close
  // values.
  EXPECT_EQ(actual.vertices, expected.vertices) << label;
  EXPECT_EQ(actual.uvs, expected.uvs) << label;
  EXPECT_EQ(actual.normals, expected.normals) << label;
  EXPECT_EQ(actual.triangles, expected.triangles) << label;
  EXPECT_EQ(actual.transparentTriangles, expected.transparentTriangles) << label;
  EXPECT_EQ(actual.lavaTriangles, expected.lavaTriangles) << label;
  EXPECT_EQ(actual.boundsMin, expected.boundsMin) << label;
  EXPECT_EQ(actual.boundsMax, expected.boundsMax) << label;
}

TEST_F(ChunkMesherTest, MatchesThePlainRuleOnMixedColumns) {
  // A fixed seed gives the same columns on every run, so a failing trial can be repeated.
  std::mt19937 rng(7);
  // Layered ground with caves, lava, glass and slabs; the outside alternates by height.
  auto outside = [](glm::ivec3 p) { return p.y < 0 || p.y > 40 || (p.y + p.x + p.z) % 3 == 0; };
  for (int trial = 0; trial < 5; ++trial) {  // the last trial keeps the ground solid
    for (int y = 0; y < 126; ++y)
      for (int x = 0; x < 10; ++x)
        for (int z = 0; z < 10; ++z) {
          std::uint8_t id = y <= 30 ? stone : 0;
          // Trial 0 replaces about one ground voxel in 2, trial 3 about one in 5. The random id
          // may also turn out to be air or stone.
          if (y <= 30 && trial < 4 && rng() % (trial + 2) == 0) id = static_cast<std::uint8_t>(rng() % types.size());
          if (y > 30 && y < 45 && rng() % 7 == 0) id = static_cast<std::uint8_t>(rng() % types.size());
          data.at(x, y, z) = id;
        }
    MeshBuffers actual;
    BuildChunkMesh(data, blocks, outside, actual);
    ExpectSameMesh(actual, ReferenceMesh(data, types, outside), "trial " + std::to_string(trial));

    // The neighbours' rows beside the column told up front, on every other layer: same result.
    auto rowsOf = [&](auto&& beyond) {
      // Returning false tells nothing about that layer. Returning true hands over a mask in which
      // bit z is set when the cell beside the column lets the face show; side 0 is x = -1, the
      // other is x = 10.
      return [beyond](int side, int y, detail::RowMask& clear) {
        if (y % 2 == 0) return false;
        clear = 0;
        // If beyond holds at z = 0 and z = 3 alone, clear becomes 1 + 8 = 9.
        for (int z = 0; z < 10; ++z) clear |= static_cast<detail::RowMask>(beyond(glm::ivec3(side == 0 ? -1 : 10, y, z)) << z);
        return true;
      };
    };
    MeshBuffers told;
    // The rows cover the two x sides only; cells past the z ends, above and below still depend on
    // outside.
    BuildChunkMesh(data, blocks, outside, rowsOf(outside), told);
    ExpectSameMesh(told, ReferenceMesh(data, types, outside), "told rows, trial " + std::to_string(trial));
    // Solid ground beyond the sides, which boxes in the rows next to them.
    auto ground = [](glm::ivec3 p) { return p.y < 0 || p.y > 30; };
    MeshBuffers hinted;
    BuildChunkMesh(data, blocks, ground, rowsOf(ground), hinted);
    ExpectSameMesh(hinted, ReferenceMesh(data, types, ground), "ground, trial " + std::to_string(trial));
  }
}

TEST_F(ChunkMesherTest, MatchesThePlainRuleOnACheckerboardOfEveryKind) {
  // Tens of thousands of faces in all three lists, far more than are gathered at a time.
  for (int y = 0; y < 126; ++y)
    for (int x = 0; x < 10; ++x)
      for (int z = 0; z < 10; ++z)
        data.at(x, y, z) = (x + y + z) % 2 == 0 ? static_cast<std::uint8_t>(1 + (x + 3 * y + 7 * z) % (types.size() - 1)) : 0;
  // Blocks sit on even sums, so all their neighbours have odd sums and no face is culled. The test
  // is != 0 because the remainder of a negative odd sum is -1.
  auto outside = [](glm::ivec3 p) { return (p.x + p.y + p.z) % 2 != 0; };
  MeshBuffers actual;
  BuildChunkMesh(data, blocks, outside, actual);
  // Half of the 12600 cells hold a block. Full cubes would give 6300 * 24 = 151200 vertices, which
  // leaves room for smaller shapes.
  EXPECT_GT(actual.vertices.size(), 100000u);
  ExpectSameMesh(actual, ReferenceMesh(data, types, outside), "checkerboard");
}

TEST_F(ChunkMesherTest, AFaceLargerThanABatchStaysInOrder) {
  // A hand-made shape whose top is a 600-vertex fan, between ordinary cubes.
  auto shape = std::make_shared<VoxelMeshData>(*types[stone].meshData);
  FaceMeshData& top = shape->faces[2];
  top.vertData.clear();
  top.triangles.clear();
  for (int i = 0; i < 600; ++i) {
    const float a = static_cast<float>(i) * 0.01f;
    top.vertData.push_back({glm::vec3(0.5f + 0.5f * std::cos(a), 1.0f, 0.5f + 0.5f * std::sin(a)), glm::vec2(0.5f)});
    // Triangles fan out from vertex 0 and need two earlier vertices, so they start at i = 2: 598
    // triangles, 1794 indices.
    if (i >= 2) top.triangles.insert(top.triangles.end(), {0, i - 1, i});
  }
  BlockType fan = types[stone];
  fan.meshData = shape;
  types.push_back(fan);
  // The new type is unknown to the BlockFaces made in SetUp.
  blocks = BlockFaces(types);
  const auto fanId = static_cast<std::uint8_t>(types.size() - 1);
  // Fans stand at x = 1, 4 and 7 with stone between them, so small faces come before and after
  // each large one.
  for (int x = 0; x < 10; ++x) data.at(x, 10, 5) = x % 3 == 1 ? fanId : stone;
  auto outside = [](glm::ivec3) { return true; };
  MeshBuffers actual;
  BuildChunkMesh(data, blocks, outside, actual);
  ExpectSameMesh(actual, ReferenceMesh(data, types, outside), "fan");
}

}  // namespace
}  // namespace cw

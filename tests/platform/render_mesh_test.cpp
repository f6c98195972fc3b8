/*
 * Checks the rules Mesh and Texture keep for their data. A mesh takes its vertices first, then a
 * triangle list per sub-mesh, and derives normals, bounds and byte counts from them; its version
 * rises with a change and stands still when data is refused. Textures come from a decoder passed
 * in as a function, so the tests can feed them good and bad images without real files.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/log.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/texture.hpp"

namespace cw {
namespace {

// A unit cube authored like the block faces: four corners per face, triangles 0 1 2 and 2 1 3,
// clockwise when seen from outside.
Mesh makeCube() {
  const glm::vec3 corners[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const int faces[6][4] = {{0, 3, 1, 2}, {5, 6, 4, 7}, {3, 7, 2, 6}, {1, 5, 0, 4}, {4, 7, 0, 3}, {1, 2, 5, 6}};
  std::vector<glm::vec3> vertices;
  std::vector<int> triangles;
  for (const auto& face : faces) {
    const int base = static_cast<int>(vertices.size());
    // Corners are copied per face, not shared, so each face keeps its own flat normal; that makes
    // 24 vertices in all.
    for (int corner : face) vertices.push_back(corners[corner]);
    // base shifts the pattern to this face: the second face, with base 4, gets 4 5 6 and 6 5 7.
    for (int t : {0, 1, 2, 2, 1, 3}) triangles.push_back(base + t);
  }
  Mesh mesh;
  mesh.SetVertices(vertices);
  mesh.SetTriangles(triangles, 0);
  return mesh;
}

TEST(MeshTest, CubeNormalsPointOutOfEveryFace) {
  Mesh mesh = makeCube();
  mesh.RecalculateNormals();
  const glm::vec3 outward[6] = {{0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}};
  ASSERT_EQ(mesh.normals().size(), 24u);
  for (int v = 0; v < 24; ++v) {
    // Four vertices per face, in the order of the table in makeCube: vertex 9 belongs to face 2,
    // which looks up.
    EXPECT_LT(glm::distance(mesh.normals()[v], outward[v / 4]), 1e-6f) << "vertex " << v;
  }
}

TEST(MeshTest, SharedVertexNormalIsAreaWeighted) {
  // Vertex 0 joins a 2x2 triangle facing -z and a 1x1 triangle facing -x (four times smaller area
  // in the sum of cross products); vertex 5 is used by no triangle.
  Mesh mesh;
  mesh.SetVertices({{0, 0, 0}, {0, 2, 0}, {2, 0, 0}, {0, 1, 0}, {0, 0, 1}, {7, 7, 7}});
  mesh.SetSubMeshCount(2);
  ASSERT_TRUE(mesh.SetTriangles({0, 1, 2}, 0));
  ASSERT_TRUE(mesh.SetTriangles({0, 4, 3}, 1));
  mesh.RecalculateNormals();
  // The cross products (0, 0, -4) and (-1, 0, 0) are summed before normalising, which weights them
  // by area and joins both sub-meshes.
  const glm::vec3 expected = glm::normalize(glm::vec3(-1, 0, -4));
  EXPECT_LT(glm::distance(mesh.normals()[0], expected), 1e-6f);
  // A zero sum has to stay zero, as dividing by its length would give NaN.
  EXPECT_EQ(mesh.normals()[5], glm::vec3(0.0f));
}

TEST(MeshTest, BadTriangleListsAreRefusedAndLogged) {
  struct Case {
    const char* what;
    std::vector<int> triangles;
    int subMesh;
  };
  const Case cases[] = {
      {"sub-mesh past the count", {0, 1, 2}, 3},
      {"negative sub-mesh", {0, 1, 2}, -1},
      {"not whole triangles", {0, 1, 2, 3}, 0},
      {"index past the vertices", {0, 1, 4}, 0},
      {"negative index", {0, -1, 2}, 1},
  };
  for (const auto& c : cases) {
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
    mesh.SetSubMeshCount(3);
    // A valid list that each refused call must leave intact; the last case aims at this very
    // sub-mesh.
    mesh.SetTriangles({0, 1, 2}, 1);
    const auto version = mesh.version();
    LogCapture log;
    EXPECT_FALSE(mesh.SetTriangles(c.triangles, c.subMesh)) << c.what;
    EXPECT_EQ(mesh.version(), version) << c.what;
    EXPECT_EQ(mesh.GetTriangles(1), (std::vector<int>{0, 1, 2})) << c.what;
    EXPECT_EQ(log.lines().size(), 1u) << c.what;
  }
}

TEST(MeshTest, EveryChangeBumpsTheVersionAndBytesFollowTheData) {
  Mesh mesh = makeCube();
  // That is 288 + 144 = 432 bytes with 4-byte floats and ints; normals and UVs raise it to 912
  // below.
  EXPECT_EQ(mesh.cpuBytes(), 24 * sizeof(glm::vec3) + 36 * sizeof(int));
  auto version = mesh.version();
  mesh.SetUVs(std::vector<glm::vec2>(24));
  EXPECT_GT(mesh.version(), version);
  version = mesh.version();
  mesh.RecalculateNormals();
  EXPECT_GT(mesh.version(), version);
  EXPECT_EQ(mesh.cpuBytes(), 24 * (2 * sizeof(glm::vec3) + sizeof(glm::vec2)) + 36 * sizeof(int));
  version = mesh.version();
  mesh.Clear();
  EXPECT_GT(mesh.version(), version);
  EXPECT_EQ(mesh.cpuBytes(), 0u);
  // Clear goes back to one empty sub-mesh, not to none.
  EXPECT_EQ(mesh.subMeshCount(), 1);
}

TEST(MeshTest, ShrinkingVerticesUnderATriangleListMakesItUndrawable) {
  Mesh mesh = makeCube();
  EXPECT_TRUE(mesh.IsSubMeshDrawable(0));
  mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  EXPECT_FALSE(mesh.IsSubMeshDrawable(0));
  EXPECT_EQ(mesh.boundsMax(), glm::vec3(1, 1, 0));
  mesh.RecalculateNormals();
  // Triangle 0 1 2 still fits the three vertices left, yet it adds no normal: the whole sub-mesh
  // is skipped because later indices run up to 23.
  EXPECT_EQ(mesh.normals()[0], glm::vec3(0.0f));
}

TEST(TextureTest, DecodingFailuresGiveNoTextureAndSayWhy) {
  const Bytes bytes{1, 2, 3};
  const auto failing = [](const Bytes&) { return Result<Image>(Error{"corrupt header"}); };
  // A 2 by 2 image needs 16 bytes at four per pixel; 15 is one short.
  const auto wrongSize = [](const Bytes&) { return Result<Image>(Image{2, 2, std::vector<std::uint8_t>(15)}); };
  const auto huge = [](const Bytes&) { return Result<Image>(Image{MAX_TEXTURE_SIZE + 1, 1, {}}); };
  LogCapture log;
  EXPECT_EQ(Texture::FromFileBytes(bytes, ImageDecoder{}), nullptr);
  EXPECT_EQ(Texture::FromFileBytes(bytes, failing), nullptr);
  EXPECT_EQ(Texture::FromFileBytes(bytes, wrongSize), nullptr);
  EXPECT_EQ(Texture::FromFileBytes(bytes, huge), nullptr);
  ASSERT_EQ(log.lines().size(), 4u);
  EXPECT_NE(log.lines()[1].find("corrupt header"), std::string::npos);
}

TEST(TextureTest, DecodedPixelsKeepTheirRowOrder) {
  const auto decoder = [](const Bytes&) {
    return Result<Image>(Image{1, 2, {10, 20, 30, 255, 40, 50, 60, 128}});
  };
  const auto texture = Texture::FromFileBytes({0}, decoder);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetPixel(0, 0), PackRgba(10, 20, 30, 255));
  EXPECT_EQ(texture->GetPixel(0, 1), PackRgba(40, 50, 60, 128));
  const auto version = texture->version();
  // Seven bytes instead of 8: the pixels are refused and the version stays put.
  texture->SetPixels(std::vector<std::uint8_t>(7));
  EXPECT_EQ(texture->version(), version);
  texture->SetPixels(std::vector<std::uint8_t>(8, 9));
  EXPECT_GT(texture->version(), version);
}

}  // namespace
}  // namespace cw

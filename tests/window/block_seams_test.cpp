// Block faces sample their own atlas tile only: a field of sand seen from low down, at every
// quality preset, must show no texel of the tiles around sand (brick below it, cobblestone and
// bark beside it, grass above) along the block edges, near or far.
#include <algorithm>
#include <cstdlib>

#include "platform/asset_store.hpp"
#include "platform/render/quality_settings.hpp"
#include "platform/sdl/png_codec.hpp"
#include "window_fixture.hpp"

namespace cw::testing {
namespace {

using BlockSeamsTest = WindowTest;

constexpr int SAND_TILE = 5;
constexpr int TILES = 4;

// Sand blocks on a checkerboard of two heights, so top and side faces meet along many edges.
// Each face takes the atlas coordinates a chunk gives a block face: its 0..1 uv scaled into the tile.
std::shared_ptr<Mesh> sandField(int size) {
  const float s = 1.0f / TILES;
  const int row = SAND_TILE / TILES;
  const int column = SAND_TILE - row * TILES;
  const auto atlasUv = [&](glm::vec2 uv) { return glm::vec2(column * s + uv.x * s, 1.0f - row * s - s + uv.y * s); };
  const std::shared_ptr<Mesh> cube = MakeCube();
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec2> uv;
  std::vector<int> triangles;
  for (int x = 0; x < size; ++x) {
    for (int z = 0; z < size; ++z) {
      const glm::vec3 at(static_cast<float>(x), static_cast<float>((x + z) % 2), static_cast<float>(z));
      const int base = static_cast<int>(vertices.size());
      for (std::size_t i = 0; i < cube->vertices().size(); ++i) {
        vertices.push_back(cube->vertices()[i] + at);
        uv.push_back(atlasUv(cube->uv()[i]));
      }
      for (int t : cube->GetTriangles(0)) triangles.push_back(base + t);
    }
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(vertices);
  mesh->SetTriangles(triangles, 0);
  mesh->SetUVs(uv);  // no normals: drawn unlit, so pixels are texels
  return mesh;
}

// The range of the sand tile's own colours, per channel.
struct ColourBox {
  glm::ivec3 low{255};
  glm::ivec3 high{0};
  bool holds(glm::ivec4 p, int slack) const {
    for (int c = 0; c < 3; ++c) {
      if (p[c] < low[c] - slack || p[c] > high[c] + slack) return false;
    }
    return true;
  }
};

ColourBox tileColours(const Image& atlas, int tile) {
  const int size = atlas.width / TILES;
  ColourBox box;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const glm::ivec4 p = PixelAt(atlas, (tile % TILES) * size + x, (tile / TILES) * size + y);
      box.low = glm::min(box.low, glm::ivec3(p));
      box.high = glm::max(box.high, glm::ivec3(p));
    }
  }
  return box;
}

TEST_F(BlockSeamsTest, SandFacesShowNoNeighbouringTileAtAnyPresetOrDistance) {
  const auto bytes = AssetStore(DefaultAssetDirectory()).Read("textures/atlas");
  ASSERT_TRUE(bytes);
  auto decoded = sdl::DecodePng(*bytes);
  ASSERT_TRUE(decoded);
  const Image atlasImage = *decoded;
  const ColourBox sand = tileColours(atlasImage, SAND_TILE);
  auto atlas = Texture::FromImage(atlasImage);
  ASSERT_NE(atlas, nullptr);
  atlas->tileGrid = TILES;
  auto material = std::make_shared<Material>();
  material->mainTexture = atlas;

  // Low over the field looking along it, where faces shrink to a few pixels; then from far
  // above, where a block is smaller than a pixel and the smallest mipmaps are read.
  const glm::vec3 views[2][2] = {{{3.3f, 2.7f, -0.6f}, {9.0f, 0.0f, 40.0f}}, {{24.0f, 260.0f, -150.0f}, {24.0f, 0.0f, 24.0f}}};
  const QualitySettings presets;
  for (const auto& view : views) {
    RenderFrame frame = frameLookingAt(view[0], view[1]);
    // The background is a sand colour, so pixels where the field meets it blend two sand colours.
    frame.camera.backgroundColor = glm::vec4(glm::vec3(sand.low + sand.high) / 510.0f, 1.0f);
    frame.items.push_back({sandField(48), glm::mat4(1.0f), {material}});
    for (const QualityLevel& preset : presets.levels()) {
      frame.resolutionScale = preset.resolutionScale;
      frame.msaaSamples = preset.msaaSamples;
      device().Draw(frame);
      const Image image = device().ReadFrame();
      if (const char* keep = std::getenv("CUBEWORTH_KEEP_SCREENSHOTS")) {
        sdl::WritePng(std::filesystem::path(keep) / ("sand_" + preset.name + ".png"), image);
      }
      int foreign = 0;
      for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
          if (!sand.holds(PixelAt(image, x, y), 3)) ++foreign;
        }
      }
      EXPECT_EQ(foreign, 0) << preset.name << " from " << view[0].y << " up: pixels coloured by another tile";
    }
  }
}

}  // namespace
}  // namespace cw::testing

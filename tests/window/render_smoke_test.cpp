/*
 * Draws one textured cube on the window's device, saves the frame as a PNG, reads it back and
 * judges the decoded pixels, so drawing, capture, encoding and decoding are tested as one chain.
 * The checks count distinct colours and probe two pixels instead of comparing with a stored
 * picture.
 */
#include <filesystem>
#include <set>

#include "platform/file_system.hpp"
#include "platform/sdl/png_codec.hpp"
#include "window_fixture.hpp"

namespace cw::testing {
namespace {

using RenderSmokeTest = WindowTest;

// A 4x4 checker of two colours, drawn without smoothing so each cell stays one flat colour.
std::shared_ptr<Texture> checkerTexture() {
  auto texture = std::make_shared<Texture>(4, 4);
  std::vector<std::uint8_t> pixels;
  // Bytes go in row by row as red, green, blue, alpha, 4 x 4 x 4 = 64 in all. Cell (0, 0) has an
  // even sum and gets 200, 40, 40; its neighbour (1, 0) gets 250, 210, 40.
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool dark = (x + y) % 2 == 0;
      for (std::uint8_t c : {std::uint8_t(dark ? 200 : 250), std::uint8_t(dark ? 40 : 210), std::uint8_t(40),
                             std::uint8_t(255)}) {
        pixels.push_back(c);
      }
    }
  }
  texture->SetPixels(pixels);
  return texture;
}

TEST_F(RenderSmokeTest, TexturedCubeScreenshotShowsTheCube) {
  RenderFrame frame = frameLookingAt({2.4f, 2.2f, -1.6f}, {0.5f, 0.5f, 0.5f});
  auto material = std::make_shared<Material>();
  material->mainTexture = checkerTexture();
  frame.items.push_back({MakeCube(), glm::mat4(1.0f), {material}});
  device().Draw(frame);

  const auto file = std::filesystem::path(::testing::TempDir()) / "cubeworth_cube.png";
  ASSERT_TRUE(device().Screenshot(file));
  const auto bytes = FileSystem(file.parent_path()).ReadAll(file);
  ASSERT_TRUE(bytes.has_value());
  const auto decoded = sdl::DecodePng(*bytes);
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  const Image& image = *decoded;
  ASSERT_EQ(glm::ivec2(image.width, image.height), device().screenSize());

  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
    colours.insert(PackRgba(image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], image.pixels[i + 3]));
  }
  // Two texture colours on three differently lit faces, plus the sky.
  EXPECT_GE(colours.size(), 7u);
  const glm::ivec4 sky = glm::ivec4(glm::round(frame.camera.backgroundColor * 255.0f));
  EXPECT_EQ(PixelAt(image, 0, 0), sky);
  // The camera aims at (0.5, 0.5, 0.5), so that point lands in the middle of the picture.
  EXPECT_NE(PixelAt(image, image.width / 2, image.height / 2), sky);
}

}  // namespace
}  // namespace cw::testing

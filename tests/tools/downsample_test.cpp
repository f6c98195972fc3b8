#include <gtest/gtest.h>

#include <glm/vec4.hpp>

#include "level_icons/downsample.hpp"

namespace cw::tools {
namespace {

// A picture of the given size whose pixel (x, y) has the colour colour(x, y).
template <class F>
Image picture(int width, int height, F colour) {
  Image image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const glm::ivec4 c = colour(x, y);
      for (int i = 0; i < 4; ++i) image.pixels.push_back(static_cast<std::uint8_t>(c[i]));
    }
  }
  return image;
}

glm::ivec4 pixel(const Image& image, int x, int y) {
  const std::uint8_t* p = &image.pixels[static_cast<std::size_t>((y * image.width + x) * 4)];
  return {p[0], p[1], p[2], p[3]};
}

TEST(DownsampleTest, BlocksAverageAsLight) {
  struct Case {
    const char* what;
    Image in;
    int factor;
    glm::ivec4 firstPixel;
  };
  const Case cases[] = {
      {"a flat colour stays", picture(4, 4, [](int, int) { return glm::ivec4(200, 120, 30, 255); }), 2, {200, 120, 30, 255}},
      // Half black and half white is half the light, which sRGB stores as 188, not 128.
      {"black and white make light grey", picture(2, 2, [](int x, int) { return glm::ivec4(x ? 255 : 0, x ? 255 : 0, 0, 255); }),
       2, {188, 188, 0, 255}},
      {"alpha averages as it is", picture(2, 2, [](int x, int) { return glm::ivec4(0, 0, 0, x ? 255 : 0); }), 2, {0, 0, 0, 128}},
  };
  for (const Case& c : cases) {
    const Image out = Downsample(c.in, c.factor);
    ASSERT_EQ(out.width, c.in.width / c.factor) << c.what;
    ASSERT_EQ(out.height, c.in.height / c.factor) << c.what;
    EXPECT_EQ(pixel(out, 0, 0), c.firstPixel) << c.what;
  }
}

// Each output pixel comes from its own block: a picture of four flat quarters keeps them apart.
TEST(DownsampleTest, BlocksDoNotMix) {
  const Image in = picture(8, 8, [](int x, int y) { return glm::ivec4(x < 4 ? 255 : 0, y < 4 ? 255 : 0, 0, 255); });
  const Image out = Downsample(in, 4);
  EXPECT_EQ(pixel(out, 0, 0), glm::ivec4(255, 255, 0, 255));
  EXPECT_EQ(pixel(out, 1, 0), glm::ivec4(0, 255, 0, 255));
  EXPECT_EQ(pixel(out, 0, 1), glm::ivec4(255, 0, 0, 255));
  EXPECT_EQ(pixel(out, 1, 1), glm::ivec4(0, 0, 0, 255));
}

// The trip to light and back must return every stored value unchanged.
TEST(DownsampleTest, FactorOneKeepsEveryValue) {
  const Image in = picture(256, 1, [](int x, int) { return glm::ivec4(x, 255 - x, x, x); });
  EXPECT_EQ(Downsample(in, 1).pixels, in.pixels);
}

TEST(DownsampleTest, SizesTheFactorDoesNotDivideGiveNothing) {
  EXPECT_TRUE(Downsample(picture(5, 4, [](int, int) { return glm::ivec4(0); }), 2).pixels.empty());
  EXPECT_TRUE(Downsample(Image{4, 4, {}}, 2).pixels.empty());
  EXPECT_TRUE(Downsample(picture(4, 4, [](int, int) { return glm::ivec4(0); }), 0).pixels.empty());
}

}  // namespace
}  // namespace cw::tools

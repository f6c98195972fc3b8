/*
 * Round-trips a small picture through WritePng and DecodePng, then feeds both sides input they
 * must turn down. Test pictures and broken files are built in memory; the two tests that write use
 * fixed names in the test temp directory. A refused decode has to carry an error text, while a
 * refused write has to leave no file and one log line.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_system.hpp"
#include "platform/log.hpp"
#include "platform/sdl/png_codec.hpp"

namespace cw::sdl {
namespace {

Image gradient(int width, int height) {
  Image image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Red follows x, green follows y and alpha falls with x, so swapped axes or channels, or a
      // lost alpha, change the result. At 5 by 3 the largest red is 4 * 40 = 160, so no cast
      // wraps.
      for (int c : {x * 40, y * 40, 7, 255 - x}) image.pixels.push_back(static_cast<std::uint8_t>(c));
    }
  }
  return image;
}

// The signature and header chunk of a PNG claiming the given size, and no pixel data.
Bytes pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
  Bytes bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (std::uint32_t v : {width, height}) {
    // PNG stores integers with the most significant byte first: 4 becomes 0, 0, 0, 4.
    for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<std::uint8_t>(v >> shift));
  }
  // The first five bytes complete the 13 announced for the header, after eight of width and
  // height; the last four fill the checksum field.
  for (std::uint8_t b : {8, 6, 0, 0, 0, 0, 0, 0, 0}) bytes.push_back(b);
  return bytes;
}

TEST(PngCodecTest, WrittenFileDecodesToTheSamePixels) {
  const Image image = gradient(5, 3);
  const auto file = std::filesystem::path(::testing::TempDir()) / "cubeworth_gradient.png";
  ASSERT_TRUE(WritePng(file, image));
  const auto bytes = FileSystem(file.parent_path()).ReadAll(file);
  ASSERT_TRUE(bytes.has_value());
  const auto decoded = DecodePng(*bytes);
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  EXPECT_EQ(decoded->width, 5);
  EXPECT_EQ(decoded->height, 3);
  EXPECT_EQ(decoded->pixels, image.pixels);
}

TEST(PngCodecTest, BadFilesAreRefusedWithAReason) {
  // Half of the file still holds the whole signature, so this case gets further than "not a
  // picture".
  Bytes truncated = *EncodePng(gradient(4, 4));
  truncated.resize(truncated.size() / 2);
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"not a picture", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
      {"truncated", truncated},
      {"too wide", pngHeaderOnly(MAX_TEXTURE_SIZE + 1, 4)},
      {"no pixel data", pngHeaderOnly(4, 4)},
  };
  for (const Case& c : cases) {
    const auto result = DecodePng(c.bytes);
    EXPECT_FALSE(result.ok()) << c.what;
    EXPECT_FALSE(result.error().empty()) << c.what;
  }
}

TEST(PngCodecTest, InconsistentPicturesAreNotWritten) {
  const auto file = std::filesystem::path(::testing::TempDir()) / "cubeworth_never.png";
  // A file left by an earlier run would fail the exists check below.
  std::filesystem::remove(file);
  LogCapture log;
  // A 2 by 2 picture needs 2 * 2 * 4 = 16 bytes; this one has 3.
  EXPECT_FALSE(WritePng(file, Image{2, 2, std::vector<std::uint8_t>(3)}));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace cw::sdl

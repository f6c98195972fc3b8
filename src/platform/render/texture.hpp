#pragma once
// RGBA8 pictures on the CPU. Decoding compressed files needs a backend's decoder, handed in
// as a function, so headless runs simply go without textures.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/file_system.hpp"
#include "platform/result.hpp"

namespace cw {

// Row 0 is the top row of the picture, as in a PNG file.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes, RGBA
};

using ImageDecoder = std::function<Result<Image>(const Bytes& fileBytes)>;

// Larger pictures are refused before any allocation: no game asset comes near this.
inline constexpr int MAX_TEXTURE_SIZE = 8192;

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture {
 public:
  // A white picture of the given size; sizes outside 1..MAX_TEXTURE_SIZE become 1.
  Texture(int width, int height);
  // Takes a decoded picture; nothing when its size or pixel count is inconsistent.
  static std::shared_ptr<Texture> FromImage(Image image);
  // Decodes file bytes; nothing (and a log line naming the reason) on any failure.
  static std::shared_ptr<Texture> FromFileBytes(const Bytes& fileBytes, const ImageDecoder& decoder);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  void SetPixels(std::vector<std::uint8_t> rgba);
  // Row 0 is the top row.
  std::uint32_t GetPixel(int x, int y) const;

  FilterMode filterMode = FilterMode::Point;
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;
  // Above 1: the picture is an atlas of tileGrid x tileGrid square tiles (tile t in column
  // t mod tileGrid, row t div tileGrid from the top). The device then samples every triangle
  // from the one tile its texture coordinates lie in, clamped at that tile's edges and with
  // mipmaps made per tile, so no tile ever shows a neighbour's pixels, near or far.
  int tileGrid = 0;

  // Bumped by SetPixels so the GPU copy is uploaded again; sampler settings are read every draw.
  std::uint64_t version() const { return version_; }

 private:
  // Takes the pixels of a picture FromImage has checked, without filling a white one first.
  explicit Texture(Image image);

  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 0;
};

// The tiles of an atlas one after another, tile t's rows top first: what a device uploads as
// layers. Empty when the picture does not split into grid x grid whole square tiles.
std::vector<std::uint8_t> SplitIntoTiles(const Texture& texture, int grid);

// Packs bytes as they lie in memory: r in the lowest byte.
constexpr std::uint32_t PackRgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
         (static_cast<std::uint32_t>(b) << 16) | (static_cast<std::uint32_t>(a) << 24);
}

}  // namespace cw

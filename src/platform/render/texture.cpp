/*
 * Holds RGBA pictures under one rule: the buffer has exactly width * height * 4 bytes. The public
 * constructor sizes its own buffer, FromImage checks a picture before the private constructor
 * takes it, and SetPixels refuses any other length. FromFileBytes decodes and then goes through
 * FromImage. GetPixel and SplitIntoTiles index the buffer on the strength of that rule.
 */
#include "platform/render/texture.hpp"

#include <algorithm>

#include "platform/log.hpp"

namespace cw {
namespace {

bool validSize(int width, int height) {
  return width >= 1 && height >= 1 && width <= MAX_TEXTURE_SIZE && height <= MAX_TEXTURE_SIZE;
}

}  // namespace

// One bad side resets both: 0x16 gives a 1x1 picture of four bytes. The members are initialised in
// the order they are declared, so the sizes are ready when the buffer is made.
Texture::Texture(int width, int height)
    : width_(validSize(width, height) ? width : 1),
      height_(validSize(width, height) ? height : 1),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 255) {}

Texture::Texture(Image image) : width_(image.width), height_(image.height), pixels_(std::move(image.pixels)) {}

std::shared_ptr<Texture> Texture::FromImage(Image image) {
  // The size is tested first, so the product is only formed from sides in 1..8192 and is at most
  // 268435456 bytes.
  if (!validSize(image.width, image.height) ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    Log::Write("Texture: picture of " + std::to_string(image.width) + "x" + std::to_string(image.height) + " with " +
               std::to_string(image.pixels.size()) + " bytes refused");
    return nullptr;
  }
  // Uses new because make_shared cannot reach the private constructor.
  return std::shared_ptr<Texture>(new Texture(std::move(image)));
}

std::shared_ptr<Texture> Texture::FromFileBytes(const Bytes& fileBytes, const ImageDecoder& decoder) {
  if (!decoder) {
    Log::Write("Texture: no image decoder installed");
    return nullptr;
  }
  Result<Image> result = decoder(fileBytes);
  if (!result) {
    Log::Write("Texture: cannot decode picture: " + result.error());
    return nullptr;
  }
  return FromImage(std::move(*result));
}

void Texture::SetPixels(std::vector<std::uint8_t> rgba) {
  if (rgba.size() != pixels_.size()) {
    Log::Write("Texture.SetPixels: " + std::to_string(rgba.size()) + " bytes for a " + std::to_string(width_) +
               "x" + std::to_string(height_) + " picture");
    return;
  }
  pixels_ = std::move(rgba);
  ++version_;
}

std::uint32_t Texture::GetPixel(int x, int y) const {
  // Coordinates outside the picture read the nearest edge pixel: x = -3 reads column 0.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
  return PackRgba(pixels_[at], pixels_[at + 1], pixels_[at + 2], pixels_[at + 3]);
}

std::vector<std::uint8_t> SplitIntoTiles(const Texture& texture, int grid) {
  // The grid is tested first so that the remainder never divides by zero.
  if (grid < 1 || texture.width() % grid != 0 || texture.height() != texture.width()) return {};
  const std::size_t tile = static_cast<std::size_t>(texture.width() / grid);
  const std::size_t width = static_cast<std::size_t>(texture.width());
  const std::size_t row = tile * 4;
  std::vector<std::uint8_t> out(texture.pixels().size());
  std::size_t at = 0;
  for (std::size_t t = 0; t < static_cast<std::size_t>(grid * grid); ++t) {
    const std::size_t x0 = (t % static_cast<std::size_t>(grid)) * tile;
    const std::size_t y0 = (t / static_cast<std::size_t>(grid)) * tile;
    for (std::size_t y = 0; y < tile; ++y) {
      // In a 4x4 picture with grid 2, tile 3 has x0 = 2 and y0 = 2, so its first row starts at
      // byte (2 * 4 + 2) * 4 = 40 and is copied to byte 48 of the output.
      const auto from = texture.pixels().begin() + static_cast<std::ptrdiff_t>(((y0 + y) * width + x0) * 4);
      std::copy(from, from + static_cast<std::ptrdiff_t>(row), out.begin() + static_cast<std::ptrdiff_t>(at));
      at += row;
    }
  }
  return out;
}

}  // namespace cw

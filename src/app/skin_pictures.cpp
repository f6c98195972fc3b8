/*
 * Paints one tiny picture per skin swatch in memory, pixel by pixel, and wraps it in a texture. A
 * picture whose texture fails is still added, so a skin's index always finds its own entry.
 */
#include "app/skin_pictures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/character_model.hpp"
#include "game/skin_swatch.hpp"
#include "platform/render/texture.hpp"

namespace cw {
namespace {

// The figure's pixels: a head four wide over a shirt eight wide, as blocky as the figures.
constexpr int kWidth = 8;
constexpr int kHeight = 10;
constexpr int kHeadRows = 4;
constexpr int kHeadFrom = 2;
constexpr int kHeadTo = 6;

std::uint8_t byte(float channel) {
  // Clamping comes first because an out-of-range value would wrap in eight bits; 1.2 gives 255 and
  // 0.5 gives 127.5, rounded to 128.
  return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

Sprite pictureOf(const SkinSwatch& swatch) {
  Image image;
  image.width = kWidth;
  image.height = kHeight;
  // All bytes start at zero, so the pixels skipped beside the head stay fully transparent.
  image.pixels.assign(static_cast<std::size_t>(kWidth * kHeight * 4), 0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool head = y < kHeadRows;
      if (head && (x < kHeadFrom || x >= kHeadTo)) continue;
      const glm::vec4 colour = head ? swatch.head : swatch.body;
      // Four bytes per pixel, row after row: x 2, y 1 starts at (1 * 8 + 2) * 4 = 40.
      std::uint8_t* p = &image.pixels[static_cast<std::size_t>((y * kWidth + x) * 4)];
      for (int c = 0; c < 4; ++c) p[c] = byte(colour[c]);
    }
  }
  Sprite sprite;
  sprite.texture = Texture::FromImage(std::move(image));
  if (sprite.texture) {
    sprite.texture->wrapMode = TextureWrapMode::Clamp;
    sprite.pixelSize = glm::vec2(static_cast<float>(kWidth), static_cast<float>(kHeight));
  }
  return sprite;
}

}  // namespace

std::vector<Sprite> SkinPictures(const CharacterModelData& data) {
  std::vector<Sprite> pictures;
  for (const SkinSwatch& swatch : SwatchesOf(data)) pictures.push_back(pictureOf(swatch));
  return pictures;
}

}  // namespace cw

/*
 * Shrinks an RGBA image by averaging square pixel blocks in linear light. Downsample decodes
 * colour bytes through a table built once per call, sums each block in floats, then encodes the
 * mean back to sRGB. Alpha skips both conversions.
 */
#include "level_icons/downsample.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace cw::tools {
namespace {

float toLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

// Two black and two white pixels average to 0.5 linear, which encodes to 188, not the 128 a plain
// byte mean gives. The clamp keeps float error from pushing the result outside a byte.
std::uint8_t toSrgb(float linear) {
  const float c = linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
  return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}

std::array<float, 256> linearTable() {
  std::array<float, 256> table{};
  for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = toLinear(static_cast<float>(i) / 255.0f);
  return table;
}

}  // namespace

Image Downsample(const Image& image, int factor) {
  // A bad size or factor yields an empty Image. The factor test must come first, because a zero
  // factor would make the remainders divide by zero.
  if (factor < 1 || image.width % factor != 0 || image.height % factor != 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    return {};
  }
  const auto linear = linearTable();
  Image out{image.width / factor, image.height / factor, {}};
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
  const float weight = 1.0f / static_cast<float>(factor * factor);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      std::array<float, 4> sum{};
      for (int dy = 0; dy < factor; ++dy) {
        // With factor 4 and width 16, x = 2, y = 1, dy = 3 starts at byte (7 * 16 + 8) * 4 = 480.
        const std::uint8_t* row = &image.pixels[(static_cast<std::size_t>(y * factor + dy) * static_cast<std::size_t>(image.width) +
                                                 static_cast<std::size_t>(x * factor)) * 4];
        for (int dx = 0; dx < factor; ++dx, row += 4) {
          for (int c = 0; c < 3; ++c) sum[static_cast<std::size_t>(c)] += linear[row[c]];
          sum[3] += static_cast<float>(row[3]);
        }
      }
      std::uint8_t* p = &out.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)) * 4];
      for (int c = 0; c < 3; ++c) p[c] = toSrgb(sum[static_cast<std::size_t>(c)] * weight);
      p[3] = static_cast<std::uint8_t>(std::lround(sum[3] * weight));
    }
  }
  return out;
}

}  // namespace cw::tools

/*
 * Holds pictures as rows of RGBA pixels from the top down and fills them. The drawing functions go
 * through Image::set, which drops pixels outside the picture, so shapes may overlap its edge; they
 * replace colours, alpha included, and don't blend. Shapes with float coordinates cover a pixel
 * when its centre, at +0.5, lies inside. Noise builds up from hash through random01 to
 * periodicValueNoise, with no stored state, so a pixel's value doesn't depend on the order of
 * drawing.
 */
#pragma once
// RGBA pictures, a positional hash for deterministic pixel noise, and the small drawing
// primitives the texture tool paints with.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace cw::textures {

// The default is transparent black, which is what a new Image is filled with.
struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

// The casts keep only the low byte, so 256 would turn into 0; pass values from 0 to 255.
constexpr Rgba rgb(int r, int g, int b, int a = 255) {
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
          static_cast<std::uint8_t>(a)};
}

// The vector holds width * height pixels, row after row. Changing width or height alone would
// break the indexing in at.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;

  Image() = default;
  Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {}
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  // Unchecked: x and y must lie inside the picture. Code that may step outside uses set.
  Rgba& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  const Rgba& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  void set(int x, int y, Rgba c) {
    if (contains(x, y)) at(x, y) = c;
  }
};

// Same inputs, same picture: every random choice comes from this hash of the pixel and a salt.
inline std::uint32_t hash(int x, int y, std::uint32_t salt) {
  // Unsigned arithmetic wraps by definition, so negative positions and large products give the
  // same result everywhere.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u ^
                    salt * 0xcb1ab31fu;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

// Keeps the top 24 bits, which a float holds exactly, so the result stays below 1. All 32 bits
// could round up to 1.0, and code that turns random01(...) * 2 into 0 or 1 would then get 2.
inline float random01(int x, int y, std::uint32_t salt) {
  return static_cast<float>(hash(x, y, salt) >> 8) / static_cast<float>(1u << 24);
}

// Leaves alpha alone and stops at white: 250 scaled by 1.1 gives 255 instead of wrapping round.
inline Rgba scaled(Rgba c, float f) {
  auto ch = [f](std::uint8_t v) { return static_cast<std::uint8_t>(std::clamp(v * f, 0.0f, 255.0f)); };
  return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

// Alpha is blended like the colours, and t outside 0..1 gives one of the two ends. From 100 to 200
// with t = 0.25 the result is 125.
inline Rgba mixed(Rgba a, Rgba b, float t) {
  auto ch = [t](std::uint8_t x, std::uint8_t y) {
    return static_cast<std::uint8_t>(std::lround(x + (y - x) * std::clamp(t, 0.0f, 1.0f)));
  };
  return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

// Value noise that repeats every `period` cells, so tiles and the lava texture wrap seamlessly.
inline float periodicValueNoise(float x, float y, int period, std::uint32_t salt) {
  // The remainder of a negative number is negative in C++, hence the second step: with period 4,
  // -1 becomes 3. The period must be above zero.
  auto wrap = [period](int v) { return ((v % period) + period) % period; };
  // floor, unlike a plain cast, rounds -0.5 down to -1, which keeps the fractions below within
  // 0..1.
  int x0 = static_cast<int>(std::floor(x));
  int y0 = static_cast<int>(std::floor(y));
  float fx = x - x0;
  float fy = y - y0;
  auto smooth = [](float t) { return t * t * (3.0f - 2.0f * t); };
  // Wrapping the corners is what joins the edges: at x = 3.5 with period 4, the right-hand corner
  // 4 is read as 0, the same one the pattern starts with.
  auto corner = [&](int cx, int cy) { return random01(wrap(cx), wrap(cy), salt); };
  float top = corner(x0, y0) + (corner(x0 + 1, y0) - corner(x0, y0)) * smooth(fx);
  float bottom = corner(x0, y0 + 1) + (corner(x0 + 1, y0 + 1) - corner(x0, y0 + 1)) * smooth(fx);
  return top + (bottom - top) * smooth(fy);
}

// Both corners are included, so 0 to 3 covers four pixels; if an end lies before its start,
// nothing is drawn.
inline void fillRect(Image& img, int x0, int y0, int x1, int y1, Rgba c) {
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) img.set(x, y, c);
  }
}

inline void fillCircle(Image& img, float cx, float cy, float r, Rgba c) {
  // The extra pixel on each side makes up for the casts cutting off fractions; the distance test
  // decides what is painted.
  for (int y = static_cast<int>(cy - r) - 1; y <= static_cast<int>(cy + r) + 1; ++y) {
    for (int x = static_cast<int>(cx - r) - 1; x <= static_cast<int>(cx + r) + 1; ++x) {
      float dx = x + 0.5f - cx;
      float dy = y + 0.5f - cy;
      if (dx * dx + dy * dy <= r * r) img.set(x, y, c);
    }
  }
}

inline void drawLine(Image& img, int x0, int y0, int x1, int y1, Rgba c) {
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  // Bresenham's algorithm: err tracks how far the pixels stray from the true line, with dy kept
  // negative. From (0,0) to (3,1) it paints (0,0), (1,0), (2,1), (3,1). Both ends are drawn, and
  // equal ends give one pixel.
  int err = dx + dy;
  while (true) {
    img.set(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    // Taken before either step, so both tests judge the same error and a diagonal move can change
    // x and y together.
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

inline void fillTriangle(Image& img, float ax, float ay, float bx, float by, float cx, float cy, Rgba c) {
  auto edge = [](float px, float py, float qx, float qy, float x, float y) {
    return (qx - px) * (y - py) - (qy - py) * (x - px);
  };
  float area = edge(ax, ay, bx, by, cx, cy);
  // The weights are divided by this area, so a triangle squashed to a line has to stop here.
  if (area == 0.0f) return;
  int minX = static_cast<int>(std::floor(std::min({ax, bx, cx})));
  int maxX = static_cast<int>(std::ceil(std::max({ax, bx, cx})));
  int minY = static_cast<int>(std::floor(std::min({ay, by, cy})));
  int maxY = static_cast<int>(std::ceil(std::max({ay, by, cy})));
  for (int y = minY; y <= maxY; ++y) {
    for (int x = minX; x <= maxX; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      // Dividing by the signed area makes the weights positive inside for either order of the
      // corners.
      float w0 = edge(bx, by, cx, cy, px, py) / area;
      float w1 = edge(cx, cy, ax, ay, px, py) / area;
      float w2 = edge(ax, ay, bx, by, px, py) / area;
      if (w0 >= 0 && w1 >= 0 && w2 >= 0) img.set(x, y, c);
    }
  }
}

// A dark rim around every opaque pixel, which keeps small pictures readable on any background.
inline void outline(Image& img, Rgba c) {
  // Neighbours are read from an untouched copy; otherwise fresh rim pixels would count as part of
  // the picture and the rim would spread.
  Image src = img;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      // Only fully transparent pixels can become rim, so soft edges keep their colour. Neighbours
      // count from the four sides, not the corners, and need an alpha above 128.
      if (src.at(x, y).a != 0) continue;
      bool touches = false;
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        touches = touches || (src.contains(x + dx, y + dy) && src.at(x + dx, y + dy).a > 128);
      }
      if (touches) img.at(x, y) = c;
    }
  }
}

inline Image upscaled(const Image& img, int factor) {
  Image out(img.width * factor, img.height * factor);
  for (int y = 0; y < out.height; ++y) {
    // Integer division repeats each source pixel in a factor x factor block without smoothing:
    // with factor 4, x = 7 reads source column 1.
    for (int x = 0; x < out.width; ++x) out.at(x, y) = img.at(x / factor, y / factor);
  }
  return out;
}

}  // namespace cw::textures

/*
 * Each painter turns a pixel position inside one tile into a colour, using fixed shapes and the
 * salted noise of canvas.hpp. MakeAtlas pairs the painters with their slots, and paintTile runs
 * one over its 16 x 16 square. Some painters build on others: the grass side joins grass to dirt,
 * coarse dirt adds pebbles to dirt, and gold ore falls back to stone. No painter keeps state, so
 * the order of painting doesn't matter, but changing a salt or a palette changes the pictures.
 * MakeLava fills an image of its own, with a period equal to its size.
 */
#pragma once
// The 4 x 4 block atlas and the lava texture, as deterministic procedural pixel art.
// Tile t sits in column t mod 4 and row t div 4 from the top, as the mesher reads it.
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>

#include "canvas.hpp"

namespace cw::textures {

constexpr int TILE = 16;
constexpr int ATLAS_TILES = 4;

// The values are atlas slots, so reordering them moves the pictures. LOG_BARK is 6, which is
// column 2, row 1; the sixteen names fill the atlas exactly.
enum Tile : int {
  GRASS_TOP, GRASS_SIDE, DIRT, STONE, COBBLESTONE, SAND, LOG_BARK, LOG_RINGS,
  PLANKS, BRICK, GLASS, LEAVES, BEDROCK, LAWN_TOP, COARSE_DIRT, GOLD_ORE
};

// Cuts 0..1 into equal bands, one per colour: with four colours, 0.6 gives 2.4 and so index 2. The
// palette must not be empty and r must not be negative; an r of 1 or a little more falls to the
// last colour.
inline Rgba pick(std::initializer_list<Rgba> palette, float r) {
  auto index = static_cast<std::size_t>(r * static_cast<float>(palette.size()));
  return *(palette.begin() + std::min(index, palette.size() - 1));
}

// Uses salt, salt + 1 and salt + 2, so two textures whose salts are closer than three share some
// of their noise. The light tuft is tested last and wins where both tests pass.
inline Rgba grassPixel(int x, int y, std::uint32_t salt) {
  Rgba c = pick({rgb(82, 143, 48), rgb(96, 160, 56), rgb(104, 170, 60), rgb(90, 152, 52)}, random01(x, y, salt));
  if (random01(x, y, salt + 1) < 0.10f) c = rgb(66, 120, 40);
  if (random01(x, y, salt + 2) < 0.06f) c = rgb(124, 188, 72);
  return c;
}

// Takes three consecutive salts as grassPixel does; the grey grit is tested last, so it covers a
// dark speck on the same pixel.
inline Rgba dirtPixel(int x, int y, std::uint32_t salt) {
  Rgba c = pick({rgb(134, 96, 66), rgb(122, 86, 58), rgb(146, 106, 73), rgb(128, 91, 62)}, random01(x, y, salt));
  if (random01(x, y, salt + 1) < 0.07f) c = rgb(100, 70, 47);
  if (random01(x, y, salt + 2) < 0.04f) c = rgb(150, 140, 128);
  return c;
}

inline Rgba stonePixel(int x, int y, std::uint32_t salt) {
  // Blotches are 4 px wide, and the period of 4 cells spans the 16 px tile, so its edges match.
  // Together with the fine grain the brightness stays between 0.80 and 1.15.
  float blotch = periodicValueNoise(x / 4.0f, y / 4.0f, TILE / 4, salt);
  float v = 0.80f + 0.28f * blotch + 0.07f * random01(x, y, salt + 1);
  Rgba c = scaled(rgb(138, 138, 140), v);
  if (random01(x, y, salt + 2) < 0.05f) c = rgb(100, 100, 103);
  return c;
}

// Distance on a tile whose opposite edges are joined: 0.5 and 15.5 are 15 apart directly but 1
// apart across the edge, and the shorter way counts. Both points must lie within 0..TILE.
inline float torusDistance(float ax, float ay, float bx, float by) {
  float dx = std::fabs(ax - bx), dy = std::fabs(ay - by);
  dx = std::min(dx, TILE - dx);
  dy = std::min(dy, TILE - dy);
  return std::sqrt(dx * dx + dy * dy);
}

inline Rgba cobblePixel(int x, int y) {
  // Stones are cells around fixed centres on the wrapped tile; mortar runs where two cells meet.
  static constexpr std::array<std::array<float, 2>, 7> CENTRES = {
      {{3.0f, 3.5f}, {10.5f, 2.5f}, {6.5f, 9.0f}, {14.0f, 8.5f}, {2.0f, 13.5f}, {10.0f, 14.5f}, {0.5f, 8.0f}}};
  float px = x + 0.5f, py = y + 0.5f;
  float best = 1e9f, second = 1e9f;
  std::size_t cell = 0;
  for (std::size_t i = 0; i < CENTRES.size(); ++i) {
    float d = torusDistance(px, py, CENTRES[i][0], CENTRES[i][1]);
    // A new nearest centre pushes the old one down to second place; without that the mortar test
    // would compare against the wrong stone.
    if (d < best) {
      second = best;
      best = d;
      cell = i;
    } else if (d < second) {
      second = d;
    }
  }
  // Where the two nearest centres are almost equally far, the pixel lies on the border between two
  // stones.
  if (second - best < 1.1f) return rgb(72, 72, 74);
  // Hashing the cell number gives a whole stone one tone; the second, weaker term varies it from
  // pixel to pixel.
  float tone = 0.82f + 0.22f * random01(static_cast<int>(cell), 0, 41) + 0.07f * random01(x, y, 42);
  Rgba c = scaled(rgb(140, 140, 142), tone);
  if (second - best < 2.2f && (px - CENTRES[cell][0] + py - CENTRES[cell][1]) > 0) c = scaled(c, 0.85f);
  return c;
}

inline Rgba planksPixel(int x, int y) {
  int board = y / 4;
  if (y % 4 == 3) return rgb(92, 68, 40);
  // Staggers the board ends: boards 0 to 3 have their joints at x = 4, 11, 2 and 9.
  int joint = (board * 7 + 4) % TILE;
  if (x == joint) return rgb(98, 73, 43);
  // Dividing x by 3 lets three neighbouring pixels share a hash, which draws the grain as short
  // streaks along the board.
  float grain = random01(x / 3, y, 51 + board);
  Rgba c = pick({rgb(168, 134, 82), rgb(158, 125, 75), rgb(174, 140, 88)}, grain);
  if (random01(x, y, 52) < 0.05f) c = rgb(140, 108, 62);
  return c;
}

inline Rgba brickPixel(int x, int y) {
  int row = y / 4;
  // Odd courses move by half a brick: the upright mortar is at x = 7 and 15 in even courses, and
  // at x = 3 and 11 in odd ones.
  int shifted = x + (row % 2) * 4;
  if (y % 4 == 3 || shifted % 8 == 7) return rgb(170, 164, 152);
  // One number per brick, hashed with its course, so all its pixels start from the same palette
  // colour. Each course advances by 3 because a shifted one touches three bricks.
  int brick = shifted / 8 + row * 3;
  Rgba c = pick({rgb(152, 66, 48), rgb(140, 58, 43), rgb(162, 74, 54)}, random01(brick, row, 61));
  c = scaled(c, 0.92f + 0.12f * random01(x, y, 62));
  if (y % 4 == 0) c = scaled(c, 1.08f);
  return c;
}

inline Rgba glassPixel(int x, int y) {
  bool frame = x == 0 || y == 0 || x == TILE - 1 || y == TILE - 1;
  if (frame) return rgb(214, 232, 238);
  int d = x + y;
  // A constant x + y is a diagonal rising to the right; the limits on x and y cut it to a short
  // glint, such as (2,4), (3,3), (4,2) for d = 6.
  bool streak = (d == 6 || d == 7) && x >= 2 && y >= 2 && x <= 5 && y <= 5;
  bool streak2 = (d == 11) && x >= 3 && x <= 7;
  bool corner = (x == 1 && y == 1) || (x == TILE - 2 && y == TILE - 2);
  if (streak || streak2) return rgb(255, 255, 255, 170);
  if (corner) return rgb(200, 222, 230, 200);
  // The pane keeps a low alpha, so what lies behind it shows through; the frame is opaque.
  return rgb(178, 220, 235, 48);
}

inline Rgba leavesPixel(int x, int y) {
  // About one pixel in six is a fully transparent hole.
  if (random01(x, y, 71) < 0.16f) return rgb(0, 0, 0, 0);
  float clump = periodicValueNoise(x / 4.0f, y / 4.0f, TILE / 4, 72);
  Rgba c = pick({rgb(44, 96, 32), rgb(54, 112, 38), rgb(62, 126, 44), rgb(74, 142, 52)},
                0.55f * clump + 0.45f * random01(x, y, 73));
  return c;
}

inline Rgba bedrockPixel(int x, int y) {
  // Cells of 2 px with a period of 8 repeat over the tile's 16 px. The weights add up to 1, as
  // pick needs.
  float v = periodicValueNoise(x / 2.0f, y / 2.0f, TILE / 2, 81) * 0.65f + random01(x, y, 82) * 0.35f;
  return pick({rgb(28, 28, 30), rgb(52, 52, 54), rgb(78, 78, 80), rgb(104, 104, 106), rgb(128, 128, 130)}, v);
}

inline Rgba lawnPixel(int x, int y) {
  // Mowing stripes: columns 0 to 7 are light and 8 to 15 dark, so the pattern continues from block
  // to block.
  bool light = (x / 8) % 2 == 0;
  Rgba c = light ? pick({rgb(110, 176, 64), rgb(118, 184, 70), rgb(104, 168, 60)}, random01(x, y, 91))
                 : pick({rgb(84, 146, 50), rgb(90, 154, 54), rgb(78, 138, 46)}, random01(x, y, 91));
  if (random01(x, y, 92) < 0.07f) c = scaled(c, 0.85f);
  return c;
}

inline Rgba coarseDirtPixel(int x, int y) {
  Rgba c = dirtPixel(x, y, 101);
  // Pebbles: two-pixel stones on a coarse grid, lit from the top left.
  int gx = x / 3, gy = y / 3;
  if (random01(gx, gy, 103) < 0.35f) {
    // random01 stays below 1, so each offset is 0 or 1. A pebble two pixels wide therefore stays
    // inside its cell of three and can't run into the next one.
    int ox = static_cast<int>(random01(gx, gy, 104) * 2), oy = static_cast<int>(random01(gx, gy, 105) * 2);
    int lx = x - gx * 3 - ox, ly = y - gy * 3 - oy;
    // Pebbles are one pixel high in even grid columns and two in odd ones.
    if (lx >= 0 && ly >= 0 && lx < 2 && ly < 1 + (gx % 2)) {
      c = (lx == 0 && ly == 0) ? rgb(158, 150, 138) : rgb(118, 110, 100);
    }
  }
  return c;
}

inline Rgba goldOrePixel(int x, int y) {
  static constexpr std::array<std::array<int, 2>, 5> NUGGETS = {{{3, 3}, {10, 2}, {7, 8}, {13, 11}, {2, 12}}};
  for (auto [nx, ny] : NUGGETS) {
    int lx = x - nx, ly = y - ny;
    // A nugget is 3 x 2 pixels with one more below its middle; the first nugget that claims a
    // pixel decides its colour.
    bool body = (lx >= 0 && lx <= 2 && ly >= 0 && ly <= 1) || (lx == 1 && ly == 2);
    if (body) return (lx == 0 && ly == 0) ? rgb(255, 246, 150) : (ly == 2 ? rgb(176, 128, 22) : rgb(236, 196, 48));
    // A dark edge on the right and below sets the nugget off from the stone. For the nugget at x =
    // 13 the right edge would be at x = 16, outside the tile, and isn't drawn.
    if ((lx == 3 && ly >= 0 && ly <= 1) || (ly == 3 && lx == 1) || (lx == 2 && ly == 2)) return rgb(92, 80, 60);
  }
  return stonePixel(x, y, 111);
}

inline Rgba grassSidePixel(int x, int y) {
  // The hash ignores y, so every pixel of a column agrees on where the grass ends. The depth is 3
  // or 4, and about a quarter of the columns hang two pixels lower, 6 at most.
  int depth = 3 + static_cast<int>(random01(x, 0, 121) * 2.0f);
  if (random01(x, 0, 122) < 0.25f) depth += 2;
  if (y < depth) return y == 0 ? scaled(grassPixel(x, y, 123), 1.1f) : grassPixel(x, y, 123);
  // One dark pixel under the grass of each column separates it from the dirt.
  if (y == depth) return rgb(96, 70, 46);
  return dirtPixel(x, y, 124);
}

// Shifts tile-local positions to the tile's square: tile 6 starts at pixel (32, 16). Image::at
// doesn't check bounds, so the tile must fit the atlas.
inline void paintTile(Image& atlas, int tile, const std::function<Rgba(int, int)>& pixel) {
  int ox = (tile % ATLAS_TILES) * TILE;
  int oy = (tile / ATLAS_TILES) * TILE;
  for (int y = 0; y < TILE; ++y) {
    for (int x = 0; x < TILE; ++x) atlas.at(ox + x, oy + y) = pixel(x, y);
  }
}

inline Rgba logRingsPixel(int x, int y) {
  // Taking the larger of the two offsets makes the rings square. Measured from pixel centres it
  // runs from 0.5 in the middle four pixels to 7.5 at the edge, so the bark border is one pixel
  // wide.
  float d = std::max(std::fabs(x + 0.5f - 8.0f), std::fabs(y + 0.5f - 8.0f));
  if (d > 6.5f) return scaled(rgb(104, 82, 52), 0.9f + 0.2f * random01(x, y, 131));
  int ring = static_cast<int>(d + 0.3f * random01(x, y, 132));
  Rgba c = ring % 2 == 0 ? rgb(186, 150, 96) : rgb(160, 126, 76);
  if (d < 1.0f) c = rgb(150, 116, 68);
  return c;
}

inline Rgba logBarkPixel(int x, int y) {
  Rgba c = pick({rgb(104, 82, 52), rgb(92, 72, 45), rgb(114, 90, 58)}, random01(x, 0, 141));
  // The first hash chooses whole columns for grooves; the second breaks them into runs of three
  // pixels and leaves about a fifth of the runs out.
  bool groove = random01(x, 0, 142) < 0.3f && random01(x, y / 3, 143) < 0.8f;
  if (groove) c = rgb(68, 52, 32);
  return scaled(c, 0.93f + 0.1f * random01(x, y, 144));
}

inline Image MakeAtlas() {
  // New pixels are transparent, so a slot that isn't painted below stays empty.
  Image atlas(TILE * ATLAS_TILES, TILE * ATLAS_TILES);
  paintTile(atlas, GRASS_TOP, [](int x, int y) { return grassPixel(x, y, 1); });
  paintTile(atlas, GRASS_SIDE, grassSidePixel);
  paintTile(atlas, DIRT, [](int x, int y) { return dirtPixel(x, y, 11); });
  paintTile(atlas, STONE, [](int x, int y) { return stonePixel(x, y, 21); });
  paintTile(atlas, COBBLESTONE, cobblePixel);
  paintTile(atlas, SAND, [](int x, int y) {
    Rgba c = pick({rgb(219, 206, 160), rgb(226, 214, 170), rgb(211, 197, 150), rgb(232, 222, 180)}, random01(x, y, 31));
    return random01(x, y, 32) < 0.06f ? rgb(188, 172, 126) : c;
  });
  paintTile(atlas, LOG_BARK, logBarkPixel);
  paintTile(atlas, LOG_RINGS, logRingsPixel);
  paintTile(atlas, PLANKS, planksPixel);
  paintTile(atlas, BRICK, brickPixel);
  paintTile(atlas, GLASS, glassPixel);
  paintTile(atlas, LEAVES, leavesPixel);
  paintTile(atlas, BEDROCK, bedrockPixel);
  paintTile(atlas, LAWN_TOP, lawnPixel);
  paintTile(atlas, COARSE_DIRT, coarseDirtPixel);
  paintTile(atlas, GOLD_ORE, goldOrePixel);
  return atlas;
}

// Glowing lava with dark crust; repeats in both directions because the game scrolls it.
inline Image MakeLava(int size) {
  Image lava(size, size);
  // One noise cell per 8 px. The size must be at least 8, or the period would be 0 and the noise
  // would divide by it.
  const int cells = size / 8;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float fx = static_cast<float>(x) / 8.0f, fy = static_cast<float>(y) / 8.0f;
      // Shifts the samples below to bend the blobs. It repeats with the same period as they do, so
      // the bent pattern still wraps; the finer layer doubles both its coordinates and its period
      // for the same reason.
      float warp = periodicValueNoise(fx, fy, cells, 201);
      float n = 0.6f * periodicValueNoise(fx + warp, fy, cells, 202) +
                0.3f * periodicValueNoise(fx * 2.0f, fy * 2.0f + warp, cells * 2, 203) +
                0.1f * random01(x, y, 204);
      // Stretches the middle of the noise over the palette: n up to 0.2 gives the darkest crust,
      // and 0.85 or more the brightest yellow. At n = 0.5 the value is about 0.46, which picks the
      // fourth of the seven colours.
      lava.at(x, y) = pick({rgb(70, 14, 8), rgb(132, 24, 8), rgb(190, 44, 10), rgb(232, 92, 16), rgb(250, 150, 30),
                            rgb(255, 214, 70), rgb(255, 244, 160)},
                           std::clamp((n - 0.2f) / 0.65f, 0.0f, 0.999f));
    }
  }
  return lava;
}

}  // namespace cw::textures

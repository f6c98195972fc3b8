/*
 * Each drawing function paints one object in fixed grid coordinates, later shapes covering earlier
 * ones, so the order of calls inside it is part of the picture. SceneryPictures pairs a file name
 * with each function, and RenderSceneryIcon takes one such pair, runs its function on a fresh
 * image, outlines the result and enlarges it. The functions share only the colour constants and
 * the pole helper and keep no state between calls.
 */
#pragma once
// Pictures of the scenery catalogue's objects for the scenery window, drawn on a 32 x 32 grid
// and doubled so they sit beside the 64-pixel block icons.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "canvas.hpp"

namespace cw::textures {

// The drawing functions use literal coordinates for a grid of 32, so changing this value resizes
// the canvas without rescaling the pictures.
constexpr int SCENERY_GRID = 32;

namespace scenery {

constexpr Rgba POLE = rgb(120, 92, 60);
constexpr Rgba POLE_DARK = rgb(88, 66, 42);
constexpr Rgba METAL = rgb(96, 100, 108);
constexpr Rgba METAL_LIGHT = rgb(150, 156, 166);

// Both ends are inclusive. The base is wider than the shaft, from x - 3 to x + 4, so a pole at x 6
// takes up columns 3 to 10.
inline void pole(Image& img, int x, int top, int bottom) {
  fillRect(img, x, top, x + 1, bottom, POLE);
  fillRect(img, x + 1, top, x + 1, bottom, POLE_DARK);
  fillRect(img, x - 3, bottom - 1, x + 4, bottom, METAL);
}

inline void finish(Image& img) {
  pole(img, 6, 3, 29);
  for (int y = 4; y <= 16; ++y) {
    for (int x = 8; x <= 27; ++x) {
      int wave = (x / 5) % 2;  // a slight ripple along the cloth
      int cy = y + wave;
      // The check is chosen from y, not cy, so the squares shift down with the ripple. At x 8, y 4
      // the cell is dark and wave is 1, so it lands on row 5.
      bool dark = ((x - 8) / 4 + (y - 4) / 4) % 2 == 0;
      if (cy <= 17) img.set(x, cy, dark ? rgb(24, 24, 28) : rgb(240, 240, 236));
    }
  }
}

inline void checkpoint(Image& img) {
  pole(img, 8, 3, 29);
  fillTriangle(img, 10, 4, 10, 17, 26, 10.5f, rgb(48, 128, 220));
  // Shares the pole edge with the larger triangle and must follow it to show as a highlight.
  fillTriangle(img, 10, 4, 10, 10, 20, 7.5f, rgb(96, 170, 240));
  fillCircle(img, 9, 3, 2.0f, rgb(250, 214, 70));
}

inline void trampoline(Image& img) {
  fillRect(img, 3, 11, 28, 14, rgb(40, 96, 196));
  fillRect(img, 3, 11, 28, 11, rgb(92, 150, 236));
  for (int sx : {6, 15, 24}) {
    // Four slanted strokes two rows apart fill rows 16 to 23, ending just above the frame at row
    // 24.
    for (int k = 0; k < 4; ++k) drawLine(img, sx - 1, 16 + k * 2, sx + 2, 17 + k * 2, rgb(210, 60, 50));
  }
  fillRect(img, 2, 24, 29, 26, METAL);
  fillRect(img, 2, 24, 29, 24, METAL_LIGHT);
  fillRect(img, 3, 27, 5, 29, METAL);
  fillRect(img, 26, 27, 28, 29, METAL);
}

inline void arrowShooter(Image& img) {
  for (int y = 9; y <= 28; ++y) {
    for (int x = 2; x <= 17; ++x) {
      // Every fifth row is a joint, and alternate courses shift their upright joints by half a
      // brick: rows 10 to 13 have them at x 5, 11 and 17, rows 15 to 18 at x 2, 8 and 14.
      bool mortar = y % 5 == 4 || (x + (y / 5 % 2) * 3) % 6 == 5;
      img.set(x, y, mortar ? rgb(80, 80, 84) : scaled(rgb(140, 140, 144), 0.9f + 0.2f * random01(x, y, 7)));
    }
  }
  fillRect(img, 14, 16, 17, 19, rgb(24, 24, 26));
  drawLine(img, 16, 17, 26, 17, POLE);
  drawLine(img, 16, 18, 26, 18, POLE_DARK);
  fillTriangle(img, 26, 14, 26, 21.5f, 30.5f, 17.75f, METAL_LIGHT);
  drawLine(img, 19, 15, 21, 17, rgb(230, 230, 230));
  drawLine(img, 19, 20, 21, 18, rgb(230, 230, 230));
}

inline void torch(Image& img) {
  fillRect(img, 15, 13, 16, 29, POLE);
  fillRect(img, 16, 13, 16, 29, POLE_DARK);
  fillRect(img, 14, 11, 17, 13, rgb(60, 44, 30));
  fillCircle(img, 16, 8, 4.5f, rgb(236, 96, 24));
  fillCircle(img, 16, 8.5f, 3.0f, rgb(252, 170, 40));
  fillCircle(img, 16, 9, 1.6f, rgb(255, 240, 150));
  // Drawn last so the flame's tip also covers the top of the paler circle inside it.
  fillTriangle(img, 12.5f, 7, 19.5f, 7, 16, 1, rgb(236, 96, 24));
}

inline void sign(Image& img) {
  fillRect(img, 15, 17, 16, 29, POLE);
  fillRect(img, 16, 17, 16, 29, POLE_DARK);
  fillRect(img, 4, 5, 27, 18, rgb(176, 140, 86));
  // Each seam lies one row below a line of writing, at rows 9, 12 and 15.
  for (int y : {8, 11, 14}) fillRect(img, 4, y + 1, 27, y + 1, rgb(156, 122, 72));
  fillRect(img, 7, 8, 22, 8, rgb(70, 50, 30));
  fillRect(img, 7, 11, 24, 11, rgb(70, 50, 30));
  fillRect(img, 7, 14, 17, 14, rgb(70, 50, 30));
}

inline void flower(Image& img) {
  drawLine(img, 16, 14, 16, 29, rgb(60, 130, 44));
  drawLine(img, 15, 14, 15, 29, rgb(76, 150, 54));
  fillTriangle(img, 16, 22, 24, 18, 22, 23, rgb(70, 146, 50));
  fillTriangle(img, 15, 25, 7, 21, 9, 26, rgb(70, 146, 50));
  for (auto [dx, dy] : std::vector<std::pair<float, float>>{{0, -5}, {4.8f, -1.5f}, {3, 4}, {-3, 4}, {-4.8f, -1.5f}}) {
    fillCircle(img, 16 + dx, 10 + dy, 3.2f, rgb(226, 70, 104));
  }
  // Petal centres lie about 5 from the middle with radius 3.2, leaving a gap of about 1.8 that
  // this disc of 2.6 closes.
  fillCircle(img, 16, 10, 2.6f, rgb(252, 212, 60));
}

inline void lamp(Image& img) {
  fillRect(img, 15, 11, 16, 28, METAL);
  fillRect(img, 16, 11, 16, 28, rgb(70, 74, 80));
  fillRect(img, 11, 27, 20, 29, METAL);
  fillRect(img, 11, 2, 20, 3, rgb(50, 52, 58));
  fillRect(img, 10, 3, 21, 3, rgb(50, 52, 58));
  fillRect(img, 11, 4, 20, 10, rgb(255, 226, 120));
  fillRect(img, 13, 5, 18, 9, rgb(255, 246, 190));
  fillRect(img, 11, 4, 11, 10, rgb(50, 52, 58));
  fillRect(img, 20, 4, 20, 10, rgb(50, 52, 58));
  fillRect(img, 15, 4, 16, 10, rgb(50, 52, 58, 180));
  // Comes after the post and the glass so that it covers the joint between them.
  fillRect(img, 11, 10, 20, 11, rgb(50, 52, 58));
}

inline void bush(Image& img) {
  const std::vector<std::pair<float, float>> clumps = {{9, 20}, {16, 15}, {23, 20}, {13, 23}, {20, 23}, {16, 21}};
  for (auto [x, y] : clumps) fillCircle(img, x, y, 6.5f, rgb(48, 110, 38));
  // A separate pass, because in a single loop the dark circle of a later clump would paint over
  // the highlight of an earlier one.
  for (auto [x, y] : clumps) fillCircle(img, x - 1, y - 1.5f, 4.0f, rgb(70, 140, 50));
  for (auto [x, y] : std::vector<std::pair<int, int>>{{11, 17}, {19, 13}, {22, 21}, {14, 24}}) {
    fillRect(img, x, y, x + 1, y + 1, rgb(200, 40, 56));
  }
  fillRect(img, 4, 28, 27, 29, rgb(110, 80, 52));
}

}  // namespace scenery

struct SceneryPicture {
  std::string file;  // without extension
  // Must hold a callable, since invoking an empty std::function throws std::bad_function_call.
  std::function<void(Image&)> draw;
};

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. A new picture needs its drawing function and an entry here.
inline const std::vector<SceneryPicture>& SceneryPictures() {
  static const std::vector<SceneryPicture> pictures = {
      {"finish", scenery::finish}, {"checkpoint", scenery::checkpoint},       {"trampoline", scenery::trampoline},
      {"arrow_shooter", scenery::arrowShooter}, {"torch", scenery::torch}, {"sign", scenery::sign},
      {"flower", scenery::flower}, {"lamp", scenery::lamp},                   {"bush", scenery::bush}};
  return pictures;
}

inline Image RenderSceneryIcon(const SceneryPicture& picture) {
  Image img(SCENERY_GRID, SCENERY_GRID);
  picture.draw(img);
  // Outlining before the enlargement scales the line along with the drawing, keeping it on the
  // same coarse pixels.
  outline(img, rgb(28, 24, 22, 220));
  return upscaled(img, 2);
}

}  // namespace cw::textures

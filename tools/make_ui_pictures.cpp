// Draws the interface pictures: the joystick's base ring and knob, the round button, a rounded
// panel, the menus' coin and padlock, and the pictures that menu windows slice into nine parts
// (panel, button, soft shadow).
// White and grey only, so the interface tints them; edges are smoothed over one pixel. The same
// program always writes the same files.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "asset_manifest.hpp"

namespace fs = std::filesystem;

namespace {

struct Rgba {
  float r, g, b, a;
};

// A picture from a function of the pixel centre's distance-field coordinates.
struct Picture {
  std::string file;
  int size;
  // (x, y) in -1..1 with y up; returns the colour, alpha 0 outside.
  std::function<Rgba(float x, float y, float pixel)> shade;
};

// 1 inside the edge at `radius`, 0 outside, ramping over one pixel.
float inside(float distance, float radius, float pixel) {
  return std::clamp((radius - distance) / pixel + 0.5f, 0.0f, 1.0f);
}

Rgba joystickBase(float x, float y, float pixel) {
  const float d = std::hypot(x, y);
  const float disc = inside(d, 0.98f, pixel);
  const float rim = disc * (1.0f - inside(d, 0.86f, pixel));
  const float shade = 0.35f + 0.1f * y;
  const float grey = shade + rim * (0.95f - shade);
  return {grey, grey, grey, disc * (0.45f + 0.55f * rim)};
}

Rgba joystickKnob(float x, float y, float pixel) {
  const float d = std::hypot(x, y);
  const float disc = inside(d, 0.96f, pixel);
  // Lit from the top-left, so it reads as a cap standing out of the base.
  const float light = std::clamp(0.85f + 0.15f * (y - x) * 0.7f - 0.1f * d * d, 0.0f, 1.0f);
  const float rim = 1.0f - inside(d, 0.88f, pixel);
  const float grey = light * (1.0f - 0.25f * rim);
  return {grey, grey, grey, disc};
}

Rgba roundButton(float x, float y, float pixel) {
  const float d = std::hypot(x, y);
  const float disc = inside(d, 0.96f, pixel);
  const float ring = disc * (1.0f - inside(d, 0.84f, pixel));
  const float grey = 0.92f - 0.08f * (1.0f - y) * 0.5f - 0.3f * ring;
  return {grey, grey, grey, disc};
}

Rgba roundedPanel(float x, float y, float pixel) {
  const float corner = 0.35f;
  const float qx = std::max(std::fabs(x) - (1.0f - corner), 0.0f);
  const float qy = std::max(std::fabs(y) - (1.0f - corner), 0.0f);
  const float d = std::hypot(qx, qy);
  return {1.0f, 1.0f, 1.0f, inside(d, corner - pixel * 0.5f, pixel)};
}

// Signed distance in pixels from a pixel centre to a rounded square inset from the picture's
// edge: negative inside. (x, y) are the picture's -1..1 coordinates.
float roundedBoxDistance(float x, float y, float pixel, float inset, float radius) {
  const float half = 1.0f / pixel;  // half the picture, in pixels
  const float qx = std::fabs(x) / pixel - (half - inset - radius);
  const float qy = std::fabs(y) / pixel - (half - inset - radius);
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// The sliced pictures keep every curve and rim inside their border (theme.json), so the edges
// stretch cleanly and the centre is one flat colour. 96 px, border 32: radius 22, rim 2.
Rgba slicedPanel(float x, float y, float pixel) {
  const float d = roundedBoxDistance(x, y, pixel, 2.0f, 22.0f);
  const float grey = 0.8f + 0.2f * std::clamp(-d - 2.0f, 0.0f, 1.0f);
  return {grey, grey, grey, coverage(d)};
}

// 64 px, border 20: radius 14, lit from above with a darker rim below, for the press tint to
// deepen.
Rgba slicedButton(float x, float y, float pixel) {
  const float d = roundedBoxDistance(x, y, pixel, 1.0f, 14.0f);
  const float fromTop = (1.0f - y) * 0.5f;  // 0 at the top edge, 1 at the bottom
  const float body = 1.0f - 0.14f * fromTop;
  const float rim = std::clamp(-d - 1.5f, 0.0f, 1.0f);
  const float grey = body * (0.72f + 0.28f * rim);
  return {grey, grey, grey, coverage(d)};
}

// 128 px, border 48: a blurred rounded square whose solid body starts 16 px in, to lie under a
// panel grown by 16 units on every side.
Rgba slicedShadow(float x, float y, float pixel) {
  const float d = roundedBoxDistance(x, y, pixel, 16.0f, 22.0f);
  const float t = std::clamp((d + 10.0f) / 26.0f, 0.0f, 1.0f);
  const float fall = 1.0f - t * t * (3.0f - 2.0f * t);
  return {1.0f, 1.0f, 1.0f, fall};
}

// 64 px: a coin face, tinted gold by the interface: a light disc, a darker rim and an inner
// ring, lit from the top-left so it reads as metal.
Rgba coin(float x, float y, float pixel) {
  const float d = std::hypot(x, y);
  const float disc = inside(d, 0.94f, pixel);
  const float rim = 1.0f - inside(d, 0.8f, pixel);
  const float ring = inside(d, 0.66f, pixel) * (1.0f - inside(d, 0.58f, pixel));
  const float light = 0.88f + 0.12f * (y - x) * 0.5f;
  const float grey = light * (1.0f - 0.22f * rim - 0.18f * ring);
  return {grey, grey, grey, disc};
}

// 64 px: a padlock, a rounded body under a shackle, drawn over a locked level's picture.
Rgba padlock(float x, float y, float pixel) {
  const float bodyX = std::max(std::fabs(x) - 0.5f, 0.0f);
  const float bodyY = std::max(std::fabs(y + 0.3f) - 0.36f, 0.0f);
  const float body = inside(std::hypot(bodyX, bodyY), 0.14f, pixel);
  const float shackleY = std::max(y - 0.22f, 0.0f);
  const float shackleD = std::fabs(std::hypot(x, shackleY) - 0.38f);
  const float shackle = (y > -0.1f ? 1.0f : 0.0f) * inside(shackleD, 0.1f, pixel);
  const float keyhole = inside(std::hypot(x, y + 0.25f), 0.1f, pixel);
  const float grey = 1.0f - 0.7f * keyhole * body;
  return {grey, grey, grey, std::max(body, shackle)};
}

std::vector<unsigned char> render(const Picture& picture) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(picture.size * picture.size) * 4);
  const float pixel = 2.0f / static_cast<float>(picture.size);
  for (int row = 0; row < picture.size; ++row) {
    for (int col = 0; col < picture.size; ++col) {
      const float x = (static_cast<float>(col) + 0.5f) * pixel - 1.0f;
      const float y = 1.0f - (static_cast<float>(row) + 0.5f) * pixel;
      const Rgba c = picture.shade(x, y, pixel);
      unsigned char* out = &pixels[(static_cast<std::size_t>(row) * static_cast<std::size_t>(picture.size) +
                                    static_cast<std::size_t>(col)) * 4];
      for (float channel : {c.r, c.g, c.b, c.a}) {
        *out++ = static_cast<unsigned char>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
      }
    }
  }
  return pixels;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Draws Cubeworth's interface pictures (joystick, buttons, panel)."};
  std::string outDir;
  app.add_option("--out", outDir, "folder to write, normally assets/ui")->required();
  CLI11_PARSE(app, argc, argv);

  const std::vector<Picture> pictures = {
      {"joystick_base.png", 256, joystickBase},
      {"joystick_knob.png", 128, joystickKnob},
      {"button_round.png", 128, roundButton},
      {"panel_rounded.png", 64, roundedPanel},
      {"panel_sliced.png", 96, slicedPanel},
      {"button_sliced.png", 64, slicedButton},
      {"shadow_sliced.png", 128, slicedShadow},
      {"coin.png", 64, coin},
      {"lock.png", 64, padlock},
  };
  fs::create_directories(outDir);
  for (const Picture& picture : pictures) {
    const auto pixels = render(picture);
    const fs::path file = fs::path(outDir) / picture.file;
    if (!stbi_write_png(file.string().c_str(), picture.size, picture.size, 4, pixels.data(), picture.size * 4)) {
      std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
      return 1;
    }
  }
  std::vector<std::string> files;
  for (const Picture& picture : pictures) files.push_back(picture.file);
  // The folder's data files, authored by hand, are listed after the pictures.
  for (const char* data : {"onscreen_layout.json", "theme.json", "window_animations.json", "editor_controls.json",
                           "start_panel_animations.json"}) files.push_back(data);
  return cw::tools::WriteManifest(outDir, files) ? 0 : 1;
}

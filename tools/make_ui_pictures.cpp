// Draws the interface pictures: the joystick's base ring and knob, the round button and a
// rounded panel. White and grey only, so the interface tints them; edges are smoothed over one
// pixel. The same program always writes the same files.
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
  files.push_back("onscreen_layout.json");
  return cw::tools::WriteManifest(outDir, files) ? 0 : 1;
}

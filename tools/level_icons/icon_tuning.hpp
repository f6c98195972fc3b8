#pragma once
// The level icons' folder and settings, shared by the program that draws them and the tests
// that check the drawn files.
#include "level_icons/course_view.hpp"
#include "platform/asset_store.hpp"

namespace cw::tools {

// Asset folder of the icons: "<folder>/<level name>.png", listed in the built-in levels' order.
inline constexpr const char* LEVEL_ICON_FOLDER = "ui/level_icons";
inline constexpr const char* LEVEL_ICON_TUNING = "tuning/level_icons";

struct IconTuning {
  int size = 256;        // pixels on each side
  int supersample = 4;   // drawn this many times larger, then shrunk
  int frames = 3;        // drawn after the level opens, so every chunk and object is uploaded
  CourseViewTuning view;
};

// Values outside sensible bounds are clamped; a missing file keeps the defaults.
IconTuning ReadIconTuning(const AssetStore& assets);

}  // namespace cw::tools

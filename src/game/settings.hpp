#pragma once
#include <string>

namespace cw {

// The player's settings; a plain record.
struct Settings {
  std::string version;
  int viewDistance = 3;
  bool enableThreading = false;
  float mouseSensitivity = 0.0f;
  float soundValue = 0.0f;
  int qualityLevel = 0;
  int seed = 0;
  int loadDistance = 0;
};

}  // namespace cw

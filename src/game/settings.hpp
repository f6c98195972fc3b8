#pragma once
#include <string>

#include "game/setting_defaults.hpp"

namespace cw {

// The player's settings; a plain record.
struct Settings {
  std::string version;
  int viewDistance = SettingDefaults::viewDistance;
  bool enableThreading = false;
  float mouseSensitivity = SettingDefaults::mouseSensitivity;
  float soundValue = SettingDefaults::soundValue;
  int qualityLevel = SettingDefaults::qualityLevel;
  int seed = 0;
  int loadDistance = 0;
  // The ghost of the best run races along on built-in levels.
  bool ghost = SettingDefaults::ghost;
};

}  // namespace cw

#pragma once
// The value of every player setting before the player changes it: what a fresh installation
// stores, and what code uses when no game manager is there to ask.

namespace cw::SettingDefaults {

inline constexpr int viewDistance = 3;
inline constexpr float mouseSensitivity = 8.0f;
inline constexpr float soundValue = 1.0f;
inline constexpr int qualityLevel = 2;
inline constexpr bool ghost = true;

}  // namespace cw::SettingDefaults

#pragma once
// The scenes of the game, by the names the menus load them with.

namespace cw::SceneNames {
inline constexpr const char* Startup = "Startup";
inline constexpr const char* MainMenu = "MainMenu";
inline constexpr const char* Editor = "Cubeworth";
inline constexpr const char* Play = "CubeworthPlays";
inline constexpr const char* Doll = "Stillfield";
}  // namespace cw::SceneNames

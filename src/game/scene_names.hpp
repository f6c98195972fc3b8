#pragma once
// Scene names, the built-in level folder, and the tags and object names the code looks up.

namespace cw::SceneNames {
inline constexpr const char* Startup = "Startup";
inline constexpr const char* MainMenu = "MainMenu";
inline constexpr const char* Editor = "Cubeworth";
inline constexpr const char* Play = "CubeworthPlays";
inline constexpr const char* Doll = "Stillfield";
}  // namespace cw::SceneNames

namespace cw::AssetFolders {
inline constexpr const char* BuiltInLevels = "S-FgT4459";
}  // namespace cw::AssetFolders

namespace cw::Tags {
inline constexpr const char* World = "World";
inline constexpr const char* Finish = "Finish";
inline constexpr const char* CheckPoint = "CheckPoint";
inline constexpr const char* Arrow = "Arrow";
inline constexpr const char* Trampoline = "Trampoline";
inline constexpr const char* Sphere = "Sphere";
}  // namespace cw::Tags

namespace cw::ObjectNames {
inline constexpr const char* World = "World";
inline constexpr const char* Player = "Player";
inline constexpr const char* Body = "Body";
inline constexpr const char* MainCamera = "Main Camera";
inline constexpr const char* Toolbar = "Toolbar";
inline constexpr const char* HighlightBlock = "HighilightBlock";
}  // namespace cw::ObjectNames

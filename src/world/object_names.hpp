#pragma once
// The tags and object names that levels and scenes carry and the code looks up.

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

#pragma once
// The menu windows' layout files, the names inside them that game code binds, and the
// animation states every window opens and closes by.

namespace cw::WindowStates {
inline constexpr const char* Open = "ErrorWindow";
inline constexpr const char* Close = "ErrorWindowClose";
inline constexpr const char* Idle = "New State";
}  // namespace cw::WindowStates

namespace cw::WindowLayouts {
inline constexpr const char* ErrorWindow = "ui/windows/error_window";
inline constexpr const char* LevelActionWindow = "ui/windows/level_action_window";
inline constexpr const char* DeleteWindow = "ui/windows/delete_window";
}  // namespace cw::WindowLayouts

namespace cw::WindowParts {
// The element a window's animations scale, holding everything but the backdrop.
inline constexpr const char* Panel = "Panel";
inline constexpr const char* Title = "Panel/Title";
inline constexpr const char* Message = "Panel/Message";
inline constexpr const char* CloseButton = "Panel/Close";
inline constexpr const char* EditButton = "Panel/Buttons/Edit";
inline constexpr const char* PlayButton = "Panel/Buttons/Play";
inline constexpr const char* UploadButton = "Panel/Buttons/Upload";
inline constexpr const char* CancelButton = "Panel/Buttons/Cancel";
inline constexpr const char* DeleteButton = "Panel/Buttons/Delete";
}  // namespace cw::WindowParts

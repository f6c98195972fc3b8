#pragma once
// The names the editor reads: its on-screen buttons (keys and mouse mirror each one), and the
// files of its windows.

namespace cw::EditorButtons {
inline constexpr const char* Create = "Create";
inline constexpr const char* Destroy = "Destroy";
inline constexpr const char* Rotate = "Rotate";
inline constexpr const char* Up = "Up";
inline constexpr const char* Down = "Down";
inline constexpr const char* Fly = "Fly";
inline constexpr const char* Save = "Save";
inline constexpr const char* Scenery = "Scenery";
inline constexpr const char* Undo = "Undo";
inline constexpr const char* Redo = "Redo";
}  // namespace cw::EditorButtons

namespace cw::EditorLayouts {
inline constexpr const char* Controls = "ui/editor_controls.json";
inline constexpr const char* Toolbar = "ui/windows/toolbar";
inline constexpr const char* SceneryWindow = "ui/windows/scenery_window";
inline constexpr const char* Hud = "ui/windows/editor_hud";
inline constexpr const char* ToolbarSlot = "ToolbarSlot";
inline constexpr const char* ScenerySlot = "ScenerySlot";
}  // namespace cw::EditorLayouts

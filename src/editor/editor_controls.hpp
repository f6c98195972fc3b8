#pragma once
// The editor's on-screen buttons, added to the play scenes' control set: "Create", "Destroy",
// "Rotate", "Up", "Down", "Fly", "Scenery", "Undo", "Redo" and the save button. Where they sit
// is data: "ui/editor_controls.json" holds {"labelSize": n, "buttons": [{"name", "label",
// "position": [x, y] of the centre from the bottom-right corner, "size"}, ...]}.
#include <map>
#include <string>

namespace cw {

class Engine;
class GameObject;
class OnScreenControls;

// The buttons by name; a bad or missing file is logged and builds none.
std::map<std::string, GameObject*> BuildEditorControls(Engine& engine, OnScreenControls& controls);

}  // namespace cw

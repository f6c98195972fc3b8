#pragma once
// The main menu's map sharing: the shared-levels browser, the downloaded levels and the
// nickname window, each built from its layout file and bound to the main panel's buttons.
namespace cw {

class Engine;
class GameObject;

// mainPanel holds the buttons that open the windows ("Public maps", "Downloads",
// "Nickname"); a window whose file builds nothing leaves its button without an action.
void BuildSharingWindows(Engine& engine, GameObject* mainPanel);

}  // namespace cw

#pragma once
// Showing and hiding the lobby's windows. A window is shown while its object is active, so its
// components hear the service only then; one with the window animations also plays its opening.
namespace cw {

class GameObject;

// Does nothing for a missing window.
void ShowLobbyWindow(GameObject* window, bool visible);

}  // namespace cw

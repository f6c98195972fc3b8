#pragma once
// The main menu's race lobby: the lobby object, the online window (with its connecting cover),
// the room creation window, the private join window, the room list, the room's waiting window
// and the load screen, each built from its layout file and bound to the lobby's components.
namespace cw {

class Engine;
class GameObject;
class LobbyManager;
struct CharacterModelData;

// mainPanel holds the "Online" button and the coin display; figures paint the players' skins
// in the waiting window (none: plain rows).
LobbyManager* BuildLobbyWindows(Engine& engine, GameObject* mainPanel, const CharacterModelData* figures);

}  // namespace cw

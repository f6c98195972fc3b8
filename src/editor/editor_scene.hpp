#pragma once
// The editor scene's own parts around its world: the editor character with its cursor markers,
// the on-screen controls with the editor's buttons, the block toolbar, the scenery window, the
// crosshair and the debug overlay.
namespace cw {

class Engine;
class Player;
class World;

// Builds them in the current scene and hands the character to the world.
Player* BuildEditorScene(Engine& engine, World& world);

}  // namespace cw

#pragma once
// The scenes of the build list and the object templates the game creates by name.
namespace cw {

class Engine;

// Build list: 0 "MainMenu", 1 "Cubeworth" (editor), 2 "CubeworthPlays" (play).
void RegisterScenes(Engine& engine);
// The scenery models of the catalogue and the characters.
void RegisterTemplates(Engine& engine);

}  // namespace cw

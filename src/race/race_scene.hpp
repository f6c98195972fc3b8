#pragma once
// The race's objects of the play scene: the race controller and the spawner, for a play scene
// loaded from a race room.
#include <string>

namespace cw {

class Engine;

// playerTemplate: the networked character's template.
void BuildRaceObjects(Engine& engine, const std::string& playerTemplate);

}  // namespace cw

#pragma once
// The objects that live for the whole run: the game manager and the coin system. Every scene
// that can be the first one builds them; a copy removes itself when the run already has one.
namespace cw {

class Engine;

void BuildRunObjects(Engine& engine);

}  // namespace cw

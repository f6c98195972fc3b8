#pragma once
// The play scene's own interface beyond the on-screen controls: the level bar (pause button,
// title, deaths), the pause panel with the option panel over it, and the skip-level bar.
namespace cw {

class Engine;

void BuildPlayHud(Engine& engine);

}  // namespace cw

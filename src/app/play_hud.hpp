#pragma once
// The play scene's own interface beyond the on-screen controls: the skip-level bar.
namespace cw {

class Engine;

void BuildPlayHud(Engine& engine);

}  // namespace cw

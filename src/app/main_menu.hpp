#pragma once
// The main menu scene: the level select, the coin display, the shop, the options and the
// figure wearing the selected skin.
namespace cw {

class Engine;

void BuildMainMenu(Engine& engine);

}  // namespace cw

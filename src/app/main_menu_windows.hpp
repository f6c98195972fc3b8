#pragma once
// The windows of the main menu, each built from its layout file and bound to the game's
// components. Every builder returns nullptr, with the loader's log lines, when its file builds
// nothing.
#include <vector>

namespace cw {

class Engine;
class GameObject;
class LevelScreen;
class MenuWindow;
class OptionPanel;
class Shop;
struct CharacterModelData;
struct MenuStage;

// The title, Play, Shop, Options, the coins, the rewarded video and the later panels' places.
GameObject* BuildMainPanel(Engine& engine);
// The level grid over the built-in levels and its loading panel; mainPanel is the level
// buttons' main menu screen.
LevelScreen* BuildLevelSelect(Engine& engine, GameObject* mainPanel);
// A slot per skin of figures; the preview is the stage's shop figure.
Shop* BuildShopWindow(Engine& engine, const CharacterModelData* figures, const MenuStage& stage);
// The sliders, a button per quality preset, Save and Close.
OptionPanel* BuildOptionsWindow(Engine& engine);

// Opens the shop: its window, the dressing of the preview and the preview on the stage.
void OpenShopWindow(Shop& shop, const MenuStage& stage);
// Opens the options, hidden by their Close button.
void OpenOptionsWindow(OptionPanel& options);

}  // namespace cw

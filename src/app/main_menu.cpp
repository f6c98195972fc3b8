/*
 * Assembles the menu scene in one pass: run objects first, then the stage, then the windows, and
 * last the main panel's button handlers. Each handler captures the pointer its builder returned
 * and tests it when clicked, so a window that could not be built leaves its button without effect.
 * The figure data is loaded once here and handed to the stage, the shop and the lobby.
 */
#include "app/main_menu.hpp"

#include <optional>

#include "app/main_menu_library.hpp"
#include "app/main_menu_lobby.hpp"
#include "app/main_menu_names.hpp"
#include "app/main_menu_sharing.hpp"
#include "app/main_menu_stage.hpp"
#include "app/main_menu_windows.hpp"
#include "app/menu_window.hpp"
#include "app/run_objects.hpp"
#include "game/character_model.hpp"
#include "game/error_data.hpp"
#include "game/game_manager.hpp"
#include "game/level_screen.hpp"
#include "game/option_panel.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/ui/ui_find.hpp"
#include "shop/shop.hpp"

namespace cw {

void BuildMainMenu(Engine& engine) {
  BuildRunObjects(engine);
  const GameManager* gm = GameManager::Instance(engine);
  auto figures = LoadCharacterModel(engine.assets());
  if (!figures) Log::Write("Menu figures: " + figures.error());
  // Points into the local figures, so it is valid until this function returns; after a failed load
  // it is null.
  const CharacterModelData* figureData = figures ? &*figures : nullptr;
  const MenuStage stage = BuildMenuStage(engine, figureData, gm ? gm->setSkinIndex : 0);

  GameObject* mainPanel = BuildMainPanel(engine);
  LevelScreen* levels = BuildLevelSelect(engine, mainPanel);
  Shop* shop = BuildShopWindow(engine, figureData, stage);
  OptionPanel* options = BuildOptionsWindow(engine);
  MenuWindow* library = BuildCreatedLevelLibrary(engine);
  ErrorData* errors = BuildErrorWindow(engine);
  // Clearing after Show makes the message appear once. Without an error window the text stays in
  // the manager.
  if (GameManager* manager = GameManager::Instance(engine); manager && !manager->menuError.empty() && errors) {
    errors->Show(manager->menuError);
    manager->menuError.clear();
  }
  // The bindings below need the panel; a pending error has already been shown.
  if (!mainPanel) return;
  BuildSharingWindows(engine, mainPanel);
  BuildLobbyWindows(engine, mainPanel, figureData);

  MenuWindow* levelWindow = levels ? levels->gameObject()->GetComponent<MenuWindow>() : nullptr;
  BindButton(mainPanel, MainMenuParts::PlayButton, [levelWindow] {
    if (levelWindow) levelWindow->Open();
  });
  BindButton(mainPanel, MainMenuParts::ShopButton, [shop, stage] {
    if (shop) OpenShopWindow(*shop, stage);
  });
  BindButton(mainPanel, MainMenuParts::MyLevelsButton, [library] {
    if (library) OpenCreatedLevelLibrary(*library);
  });
  BindButton(mainPanel, MainMenuParts::OptionsButton, [options] {
    if (options) OpenOptionsWindow(*options);
  });
}

}  // namespace cw

/*
 * Builds the menu's main panel and its level grid from layout files and attaches the game's
 * scripts to the elements found there. Both builders return null when the layout yields no root,
 * while a missing coins or reward element only leaves out the script tied to it. The grid works
 * through a template: BuildLevelSelect registers buildLevelSlot under a name and gives that name
 * to the LevelScreen.
 */
#include "app/main_menu_windows.hpp"

#include "app/main_menu_names.hpp"
#include "app/menu_window.hpp"
#include "game/level_icon_data.hpp"
#include "game/level_list.hpp"
#include "game/level_screen.hpp"
#include "game/level_slots_script.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_window_loader.hpp"
#include "shop/coins_display.hpp"
#include "shop/show_interstitial_script.hpp"

namespace cw {
namespace {

// The file's button with the script the level select copies: its own picture is the icon, so
// the lock's grey tint falls on the picture.
GameObject* buildLevelSlot(Engine& engine) {
  GameObject* slot = engine.Instantiate(MainMenuTemplates::LevelButton);
  if (!slot) return nullptr;
  auto* script = slot->AddComponent<LevelSlotsScript>();
  script->icon = slot->GetComponent<UiImage>();
  script->lock_level = FindUiElement(slot, MainMenuParts::LevelLock);
  BindButton(slot, "", [script] { script->ClicReaction(); });
  return slot;
}

}  // namespace

GameObject* BuildMainPanel(Engine& engine) {
  const UiWindow window = BuildUiWindow(engine, MainMenuLayouts::MainPanel);
  GameObject* root = window.root;
  if (!root) return nullptr;
  if (GameObject* coins = FindUiElement(root, MainMenuParts::Coins)) {
    coins->AddComponent<CoinsDisplay>()->text = FindUiComponent<TextLabel>(root, MainMenuParts::CoinsAmount);
  }
  // The script sits above its button: hiding the button while no video is ready keeps the checks.
  if (GameObject* reward = FindUiElement(root, MainMenuParts::Reward)) {
    auto* offer = reward->AddComponent<ShowInterstitialScript>();
    offer->ButtonReward = FindUiElement(root, MainMenuParts::RewardButton);
    BindButton(root, MainMenuParts::RewardButton, [offer] { offer->ShowRewardAddMoney(); });
  }
  return root;
}

LevelScreen* BuildLevelSelect(Engine& engine, GameObject* mainPanel) {
  const UiWindow window = BuildUiWindow(engine, MainMenuLayouts::LevelSelect);
  GameObject* root = window.root;
  if (!root) return nullptr;
  // Registered before the screen that carries the name is created, so the name is known by the
  // time slots are asked for.
  engine.templates().Register(MainMenuTemplates::LevelSlot, buildLevelSlot);
  auto* menuWindow = root->AddComponent<MenuWindow>();
  auto* screen = root->AddComponent<LevelScreen>();
  screen->slotTemplate = MainMenuTemplates::LevelSlot;
  screen->ruler = FindUiElement(root, MainMenuParts::LevelGrid);
  screen->meinMenuScreen = mainPanel;
  screen->loadingScreen = FindUiElement(root, MainMenuParts::Loading);
  screen->levelIconData = LevelIconData::Load(engine);
  auto notAirDie = LoadNotAirDieLevels(engine.assets());
  // The error has to be read before the next statement moves the result away. A list that fails to
  // load is logged and replaced by an empty one, and the level select is still built.
  if (!notAirDie) Log::Write("Level list: " + notAirDie.error());
  screen->levelsIsNotAirDie = std::move(notAirDie).valueOr({});
  // The MenuWindow shares its object with the returned screen, where code that opens the window
  // can find it.
  BindButton(root, MainMenuParts::BackButton, [menuWindow] { menuWindow->Close(); });
  return screen;
}

}  // namespace cw

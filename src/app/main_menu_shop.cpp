// The shop and the options windows of the main menu.
#include <string>

#include "app/main_menu_names.hpp"
#include "app/main_menu_stage.hpp"
#include "app/main_menu_windows.hpp"
#include "app/menu_window.hpp"
#include "game/character_model.hpp"
#include "game/option_panel.hpp"
#include "game/skin_swatch.hpp"
#include "platform/engine.hpp"
#include "platform/render/render_system.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_theme.hpp"
#include "platform/ui/ui_window_loader.hpp"
#include "shop/coins_display.hpp"
#include "shop/shop.hpp"

namespace cw {
namespace {

// The preset in use stands out among the quality buttons.
void markQuality(GameObject* buttons, int chosen, Engine& engine) {
  if (!buttons) return;
  const UiTheme& theme = UiTheme::Of(engine);
  // Every colour has a fallback. With none of these names in the theme, the chosen button gets
  // black text on white and the others white text on a half-transparent grey.
  const glm::vec4 on = theme.color("accent").value_or(glm::vec4(1.0f));
  const glm::vec4 off = theme.color("buttonQuiet").value_or(glm::vec4(0.5f));
  const glm::vec4 dark = theme.color("textDark").value_or(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  const glm::vec4 light = theme.color("text").value_or(glm::vec4(1.0f));
  // Child i is taken to be preset i, so the container must hold the preset buttons only, in the
  // order they were made. With three children and chosen = 1, child 1 gets the accent colour and
  // dark text, while children 0 and 2 get the quiet colour and light text.
  for (int i = 0; i < buttons->childCount(); ++i) {
    GameObject* button = buttons->GetChild(i);
    if (auto* b = button->GetComponent<Button>()) b->normalColor = i == chosen ? on : off;
    if (auto* label = FindUiComponent<TextLabel>(button, MainMenuParts::Label)) label->color = i == chosen ? dark : light;
  }
}

}  // namespace

// Returns the Shop placed on the window's root, or null when the layout builds nothing. The slots,
// the buttons and the closing handler all act on this one Shop. The handler keeps its own copy of
// stage, so the caller's MenuStage need not outlive the call, but the objects it points to must.
Shop* BuildShopWindow(Engine& engine, const CharacterModelData* figures, const MenuStage& stage) {
  const UiWindow window = BuildUiWindow(engine, MainMenuLayouts::Shop);
  GameObject* root = window.root;
  if (!root) return nullptr;
  auto* menuWindow = root->AddComponent<MenuWindow>();
  auto* shop = root->AddComponent<Shop>();
  shop->skinsDisplay = stage.shopBody;
  shop->actionBar = FindUiElement(root, MainMenuParts::ActionBar);
  shop->slotsPanel = FindUiElement(root, MainMenuParts::ShopSlots);
  // Without character data the window still gets its buttons, but no prices and no slots.
  if (figures) {
    shop->priceList = SkinPrices(*figures);
    // Slot i stands for skin i: the same index picks the name, the colours and the argument of
    // SkinSelection. The loop stops at the first slot that cannot be made, so the slots present
    // run from 0 without gaps.
    for (int i = 0; i < static_cast<int>(figures->skins.size()) && shop->slotsPanel; ++i) {
      GameObject* slot = engine.Instantiate(MainMenuTemplates::ShopSlot);
      if (!slot) break;
      slot->SetName("Slot " + std::to_string(i));
      slot->SetParent(shop->slotsPanel, false);
      const CharacterSkin& skin = figures->skins[static_cast<std::size_t>(i)];
      if (auto* name = FindUiComponent<TextLabel>(slot, MainMenuParts::SlotName)) name->text = skin.name;
      PaintSwatch(SwatchOf(skin), FindUiComponent<UiImage>(slot, MainMenuParts::SlotSwatch),
                  FindUiComponent<UiImage>(slot, MainMenuParts::SlotSwatchHead));
      // The index is captured by value, so each button keeps its own number after the loop moves
      // on.
      BindButton(slot, "", [shop, i] { shop->SkinSelection(i); });
    }
  }
  if (GameObject* coins = FindUiElement(root, MainMenuParts::ShopCoins)) {
    // The amount label is looked up from the window's root and not from the coins element, so its
    // path must start at the root.
    coins->AddComponent<CoinsDisplay>()->text = FindUiComponent<TextLabel>(root, MainMenuParts::ShopCoinsAmount);
  }
  BindButton(root, MainMenuParts::SelectButton, [shop] { shop->SetSkin(); });
  BindButton(root, MainMenuParts::BuyButton, [shop] { shop->BuySkin(); });
  // Cancel only hides the action bar; the window stays open and no method of Shop is called.
  BindButton(root, MainMenuParts::CancelButton, [shop] {
    if (shop->actionBar) shop->actionBar->SetActive(false);
  });
  BindButton(root, MainMenuParts::BackButton, [menuWindow] { menuWindow->Close(); });
  // Runs once the closing state has played, so the preview stays on the stage during the animation
  // and the menu figure returns after it. The bar is hidden too, in case the window was closed
  // with a skin's actions still showing.
  menuWindow->onClosed = [shop, stage] {
    if (shop->actionBar) shop->actionBar->SetActive(false);
    stage.ShowShopFigure(false);
  };
  return shop;
}

// The shop prepares itself first, then the stage swaps the menu figure for the preview, then the
// window starts its opening animation. The swap is undone by the onClosed handler set in
// BuildShopWindow, so stage should hold the same figures that were given there.
void OpenShopWindow(Shop& shop, const MenuStage& stage) {
  shop.OpenShop();
  stage.ShowShopFigure(true);
  if (auto* window = shop.gameObject()->GetComponent<MenuWindow>()) window->Open();
}

// The pause window of the play scene builds its options here too, so nothing in this function may
// count on the main menu being present. Controls the layout lacks are skipped one by one; only a
// missing root gives null.
OptionPanel* BuildOptionsWindow(Engine& engine) {
  const UiWindow window = BuildUiWindow(engine, MainMenuLayouts::Options);
  GameObject* root = window.root;
  if (!root) return nullptr;
  auto* menuWindow = root->AddComponent<MenuWindow>();
  auto* options = root->AddComponent<OptionPanel>();
  options->Sound = FindUiComponent<Slider>(root, MainMenuParts::SoundSlider);
  options->Sensitivity = FindUiComponent<Slider>(root, MainMenuParts::SensitivitySlider);
  // The slider's new value is dropped here, since SetSoundLevel takes no argument; the panel has
  // the slider itself through its Sound pointer.
  if (options->Sound) options->Sound->onValueChanged.push_back([options](float) { options->SetSoundLevel(); });
  if (options->Sensitivity) {
    options->Sensitivity->onValueChanged.push_back([options](float) { options->SetSensitivity(); });
  }
  options->Ghost = FindUiComponent<Toggle>(root, MainMenuParts::GhostToggle);
  if (options->Ghost) options->Ghost->onValueChanged.push_back([options](bool) { options->SetGhost(); });
  GameObject* presets = FindUiElement(root, MainMenuParts::QualityButtons);
  // The order of these names fixes the index that each button passes to SetGraphics and that
  // markQuality compares with the current level.
  const std::vector<std::string> names = RenderSystem::Of(engine).quality().names();
  for (int i = 0; i < static_cast<int>(names.size()) && presets; ++i) {
    GameObject* button = engine.Instantiate(MainMenuTemplates::QualityButton);
    if (!button) break;
    button->SetName(names[static_cast<std::size_t>(i)]);
    button->SetParent(presets, false);
    if (auto* label = FindUiComponent<TextLabel>(button, MainMenuParts::Label)) label->text = names[static_cast<std::size_t>(i)];
    // The marks are repainted from the level the render system reports and not from i, so they
    // show the preset really in use. The engine is captured by reference and must outlive the
    // button.
    BindButton(button, "", [options, presets, i, &engine] {
      options->SetGraphics(i);
      markQuality(presets, RenderSystem::Of(engine).quality().GetQualityLevel(), engine);
    });
  }
  // Marks the preset in use while the window is being built; after that, a press on a preset
  // button repaints the marks.
  markQuality(presets, RenderSystem::Of(engine).quality().GetQualityLevel(), engine);
  // Save passes 0 straight to the panel, while the Close button reaches CloseOption with 1 by way
  // of onClosed.
  BindButton(root, MainMenuParts::SaveButton, [options] { options->CloseOption(0); });
  // Closing plays the window's closing first; the panel then hides itself without saving.
  BindButton(root, MainMenuParts::CloseButton, [menuWindow] { menuWindow->Close(); });
  menuWindow->onClosed = [options] { options->CloseOption(1); };
  return options;
}

// BuildOptionsWindow puts the panel and the MenuWindow on the same root, so the window can be
// found from the panel alone.
void OpenOptionsWindow(OptionPanel& options) {
  if (auto* window = options.gameObject()->GetComponent<MenuWindow>()) window->Open();
}

}  // namespace cw

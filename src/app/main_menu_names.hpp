/*
 * Gathers the strings that tie the menu code to its data: asset names to load, template names to
 * instantiate and slash-separated paths to look up. A path is resolved from the object handed to
 * the lookup, which is a window's root for most entries and a single row for the parts of a
 * template. The compiler cannot check these strings against the layouts, so renaming or moving an
 * element means changing both sides together.
 */
#pragma once
// The main menu's layout files, the templates they hold and the element paths its code binds.

namespace cw::MainMenuLayouts {
inline constexpr const char* MainPanel = "ui/windows/main_menu";
inline constexpr const char* LevelSelect = "ui/windows/level_select";
inline constexpr const char* Shop = "ui/windows/shop";
inline constexpr const char* Options = "ui/windows/options";
inline constexpr const char* CreatedLevels = "ui/windows/created_levels";
inline constexpr const char* NewLevel = "ui/windows/new_level";
// Read as a tuning file of texts, not built as a window like the layouts above.
inline constexpr const char* LibraryTexts = "tuning/created_levels";
// Written with its extension, unlike the other names in this group.
inline constexpr const char* StageModel = "models/menu/stage.json";
inline constexpr const char* StageTuning = "tuning/menu";
}  // namespace cw::MainMenuLayouts

// The windows' root objects, as their files name them.
namespace cw::MainMenuWindows {
inline constexpr const char* Main = "MainMenu";
inline constexpr const char* LevelSelect = "LevelSelect";
inline constexpr const char* Shop = "ShopWindow";
inline constexpr const char* Options = "OptionsWindow";
inline constexpr const char* CreatedLevels = "CreatedLevels";
inline constexpr const char* NewLevel = "NewLevel";
// The action and delete windows are built from WindowLayouts entries, so this group has root names
// without a layout constant above.
inline constexpr const char* LevelAction = "LevelActionWindow";
inline constexpr const char* Delete = "DeleteWindow";
}  // namespace cw::MainMenuWindows

namespace cw::MainMenuTemplates {
// Templates of the layout files.
inline constexpr const char* LevelButton = "LevelButton";
inline constexpr const char* ShopSlot = "ShopSlot";
inline constexpr const char* QualityButton = "QualityButton";
// The plain entry without a script; the library instantiates it inside the builder registered as
// CreatedLevelSlot.
inline constexpr const char* CreatedLevelEntry = "CreatedLevelEntry";
// The level button with its script, made from LevelButton for the level select.
inline constexpr const char* LevelSlot = "MenuLevelSlot";
// The created-level entry with its script, made from CreatedLevelEntry for the library.
inline constexpr const char* CreatedLevelSlot = "MenuCreatedLevelSlot";
}  // namespace cw::MainMenuTemplates

namespace cw::MainMenuParts {
// main_menu.json
inline constexpr const char* PlayButton = "Buttons/Play";
// Each slash goes one child deeper: this is the element Shop under Buttons, looked up from the
// main panel's root.
inline constexpr const char* ShopButton = "Buttons/Shop";
inline constexpr const char* OptionsButton = "Buttons/Options";
// The whole coin display, which the lobby manager keeps as its coinsPanel; Amount below is a child
// of it.
inline constexpr const char* Coins = "Coins";
inline constexpr const char* CoinsAmount = "Coins/Amount";
inline constexpr const char* Reward = "Reward";
inline constexpr const char* RewardButton = "Reward/Watch";
// Opens the race lobby.
inline constexpr const char* OnlineButton = "Online";
inline constexpr const char* MyLevelsButton = "Buttons/MyLevels";

// created_levels.json and its entry
inline constexpr const char* LibraryList = "Panel/Scroll/Viewport/List";
inline constexpr const char* LibraryMessage = "Panel/Scroll/Message";
inline constexpr const char* NewLevelButton = "Panel/New";
// Looked up from the row, not the window, so each copy of the entry finds its own label.
inline constexpr const char* EntryName = "Name";
inline constexpr const char* EntryDelete = "Delete";

// new_level.json
inline constexpr const char* NameField = "Panel/Name";
// Names the element holding the Toggle component; the library adds its TerrainSet to the same
// object.
inline constexpr const char* TerrainToggle = "Panel/Terrain";
inline constexpr const char* CreateButton = "Panel/Buttons/Create";
inline constexpr const char* DialogCancelButton = "Panel/Buttons/Cancel";

// level_select.json and the level button
inline constexpr const char* LevelScroll = "Panel/Scroll";
inline constexpr const char* LevelGrid = "Panel/Scroll/Viewport/Grid";
// The created-level library looks up this path in its own layout as well, so changing it affects
// both windows.
inline constexpr const char* Loading = "Loading";
// Also bound by the created-level library, whose layout must keep its Back button at the same
// place.
inline constexpr const char* BackButton = "Panel/Back";
inline constexpr const char* LevelLock = "Lock";

// shop.json and its slot
inline constexpr const char* ShopSlots = "Panel/Slots";
// The three button paths below repeat this one as their prefix, so moving the bar in the layout
// means changing four constants.
inline constexpr const char* ActionBar = "Panel/ActionBar";
inline constexpr const char* SelectButton = "Panel/ActionBar/Select";
inline constexpr const char* BuyButton = "Panel/ActionBar/Buy";
inline constexpr const char* CancelButton = "Panel/ActionBar/Cancel";
// Lies under Panel, whereas the main panel's coin display sits directly under its root.
inline constexpr const char* ShopCoins = "Panel/Coins";
inline constexpr const char* ShopCoinsAmount = "Panel/Coins/Amount";
// The same text as EntryName, but resolved from a different row, so the two can change
// independently.
inline constexpr const char* SlotName = "Name";
inline constexpr const char* SlotSwatch = "Swatch";
inline constexpr const char* SlotSwatchHead = "Swatch/Head";

// options.json
inline constexpr const char* SoundSlider = "Panel/Sound/Slider";
// Both sliders end in the same element name; the parent, Sound or Sensitivity, tells them apart.
inline constexpr const char* SensitivitySlider = "Panel/Sensitivity/Slider";
inline constexpr const char* QualityButtons = "Panel/Graphics";
inline constexpr const char* GhostToggle = "Panel/Ghost/Toggle";
inline constexpr const char* SaveButton = "Panel/Buttons/Save";
inline constexpr const char* CloseButton = "Panel/Buttons/Close";
inline constexpr const char* Label = "Label";
}  // namespace cw::MainMenuParts

namespace cw::MainMenuObjects {
inline constexpr const char* Stage = "MenuStage";
inline constexpr const char* MenuFigure = "MenuFigure";
inline constexpr const char* ShopFigure = "ShopFigure";
}  // namespace cw::MainMenuObjects

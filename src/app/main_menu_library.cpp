/*
 * Builds the library panel for created levels and joins it to its action, delete and new-level
 * windows through pointers stored in components and captured by button handlers. A LoadCreateLevel
 * component on the panel receives the row template's name, the list element and both level
 * windows, so these must exist before it is filled in. One loading element from the panel's layout
 * is shared by edit, play and level creation. Opening goes through OpenCreatedLevelLibrary, which
 * refreshes the list before showing the panel.
 */
#include "app/main_menu_library.hpp"

#include <string>

#include "app/main_menu_names.hpp"
#include "app/menu_window.hpp"
#include "game/create_button.hpp"
#include "game/create_level_slot.hpp"
#include "game/game_manager.hpp"
#include "game/load_create_level.hpp"
#include "game/menu_windows.hpp"
#include "game/selection_button.hpp"
#include "game/selection_window_animation.hpp"
#include "game/terrain_set.hpp"
#include "game/upload_readiness.hpp"
#include "game/tuning_file.hpp"
#include "platform/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_window_loader.hpp"

namespace cw {
namespace {

// Texts read once while the library is built, then handed to the components that use them:
// errorContent to the creation dialog, deleteFailed to the delete window.
struct LibraryMessages {
  std::string errorContent;
  std::string deleteFailed;
};

LibraryMessages loadMessages(const AssetStore& assets) {
  LibraryMessages texts;
  const TuningFile file(assets, MainMenuLayouts::LibraryTexts);
  file.Read("errorContent", texts.errorContent);
  file.Read("deleteFailed", texts.deleteFailed);
  return texts;
}

// The file's entry with the script the library copies: the row chooses, its button deletes.
GameObject* buildEntry(Engine& engine) {
  // The layout's template has no script, so each copy gets its own CreateLevelSlot and both
  // handlers capture that copy's entry.
  GameObject* slot = engine.Instantiate(MainMenuTemplates::CreatedLevelEntry);
  if (!slot) return nullptr;
  auto* entry = slot->AddComponent<CreateLevelSlot>();
  entry->nameText = FindUiComponent<TextLabel>(slot, MainMenuParts::EntryName);
  // An empty path binds the row object itself; the next binding names a child of it.
  BindButton(slot, "", [entry] { entry->ClicReaction(); });
  BindButton(slot, MainMenuParts::EntryDelete, [entry] { entry->DeleteFile(); });
  return slot;
}

// Edit and play open the chosen level; upload shares it, and the window's message says how it
// went or why it cannot go yet.
void bindActionWindow(SelectionWindowAnimation& window, GameObject* loadingScreen) {
  GameObject* root = window.gameObject();
  // Edit pairs with true and play with false, and that flag becomes the button's mode. A button
  // missing from the layout is skipped and the other one is still bound.
  for (const auto& [path, edit] : {std::pair{WindowParts::EditButton, true}, std::pair{WindowParts::PlayButton, false}}) {
    GameObject* element = FindUiElement(root, path);
    if (!element) continue;
    auto* button = element->AddComponent<SelectionButton>();
    button->mode = edit;
    button->loadingScreen = loadingScreen;
    BindButton(root, path, [button] { button->Select(); });
  }
  if (GameObject* upload = FindUiElement(root, WindowParts::UploadButton)) {
    auto* button = upload->AddComponent<SelectionButton>();
    // Set before the next line, which copies it: the upload result and the readiness text share
    // this one label.
    button->resultText = FindUiComponent<TextLabel>(root, WindowParts::Message);
    upload->AddComponent<UploadReadiness>()->message = button->resultText;
    BindButton(root, WindowParts::UploadButton, [button] { button->UploadData(); });
  }
}

MenuWindow* buildNewLevelDialog(Engine& engine, GameObject* loadingScreen, const LibraryMessages& texts) {
  const UiWindow window = BuildUiWindow(engine, MainMenuLayouts::NewLevel);
  GameObject* root = window.root;
  // The null reaches the library's New button handler, which then does nothing.
  if (!root) return nullptr;
  auto* menuWindow = root->AddComponent<MenuWindow>();
  auto* create = root->AddComponent<CreateButton>();
  auto* field = FindUiComponent<InputField>(root, MainMenuParts::NameField);
  create->tmpPro = true;
  // The component gets the label inside the field, not the field itself, and null when the layout
  // has no such field.
  create->createLevelName = field ? field->textComponent : nullptr;
  create->loadScreen = loadingScreen;
  create->errorContent = texts.errorContent;
  // Submitting the name field runs the same Create() as the dialog's Create button.
  if (field) field->onSubmit.push_back([create](const std::string&) { create->Create(); });
  if (auto* toggle = FindUiComponent<Toggle>(root, MainMenuParts::TerrainToggle)) {
    auto* terrain = toggle->gameObject()->AddComponent<TerrainSet>();
    // The toggle's new value is not passed on; Terrain() is called without it on each reported
    // change.
    toggle->onValueChanged.push_back([terrain](bool) { terrain->Terrain(); });
  }
  BindButton(root, MainMenuParts::CreateButton, [create] { create->Create(); });
  BindButton(root, MainMenuParts::DialogCancelButton, [menuWindow] { menuWindow->Close(); });
  return menuWindow;
}

// The dialog opens empty, its toggle showing the ground type the next new level gets.
void openNewLevelDialog(Engine& engine, MenuWindow& dialog) {
  GameObject* root = dialog.gameObject();
  // The dialog is built once and reused, so a name typed at an earlier opening has to be cleared
  // here.
  if (auto* field = FindUiComponent<InputField>(root, MainMenuParts::NameField)) field->SetTextWithoutNotify("");
  const GameManager* gm = GameManager::Instance(engine);
  // The manager's flag decides what the toggle shows; without a manager it shows off.
  if (auto* toggle = FindUiComponent<Toggle>(root, MainMenuParts::TerrainToggle)) toggle->SetIsOn(gm && gm->Terrain, false);
  dialog.Open();
}

}  // namespace

MenuWindow* BuildCreatedLevelLibrary(Engine& engine) {
  const UiWindow window = BuildUiWindow(engine, MainMenuLayouts::CreatedLevels);
  GameObject* root = window.root;
  if (!root) return nullptr;
  const LibraryMessages texts = loadMessages(engine.assets());
  GameObject* loading = FindUiElement(root, MainMenuParts::Loading);
  // Asking for CreatedLevelSlot runs buildEntry, which in turn instantiates CreatedLevelEntry. The
  // two names must differ, or the builder would ask for itself.
  engine.templates().Register(MainMenuTemplates::CreatedLevelSlot, buildEntry);

  SelectionWindowAnimation* actions = BuildSelectionWindow(engine, WindowLayouts::LevelActionWindow,
                                                           SelectionWindowAnimation::Type::Creat);
  if (actions) bindActionWindow(*actions, loading);
  // Same class and type as the action window, but built from another layout and given the failure
  // text instead of action buttons.
  SelectionWindowAnimation* remove = BuildSelectionWindow(engine, WindowLayouts::DeleteWindow,
                                                          SelectionWindowAnimation::Type::Creat);
  if (remove) remove->deleteFailedMessage = texts.deleteFailed;
  MenuWindow* dialog = buildNewLevelDialog(engine, loading, texts);

  auto* menuWindow = root->AddComponent<MenuWindow>();
  auto* library = root->AddComponent<LoadCreateLevel>();
  library->slotTemplate = MainMenuTemplates::CreatedLevelSlot;
  library->ruler = FindUiElement(root, MainMenuParts::LibraryList);
  library->messageText = FindUiElement(root, MainMenuParts::LibraryMessage);
  library->selWi = actions;
  library->deletWindow = remove;
  BindButton(root, MainMenuParts::BackButton, [menuWindow] { menuWindow->Close(); });
  // The engine is captured by reference, so it must outlive this button.
  BindButton(root, MainMenuParts::NewLevelButton, [&engine, dialog] {
    if (dialog) openNewLevelDialog(engine, *dialog);
  });
  return menuWindow;
}

// The list is refreshed first, so the panel appears with current rows. A panel without the list
// component still opens.
void OpenCreatedLevelLibrary(MenuWindow& library) {
  if (auto* list = library.gameObject()->GetComponent<LoadCreateLevel>()) list->Open();
  library.Open();
}

}  // namespace cw

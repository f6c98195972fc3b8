/*
 * Builds three windows from layout files, attaches the scripts that run them and binds the main
 * panel's buttons to them. Each builder loads its layout, gives up when no root comes back, adds
 * components to the root and fills their pointers by looking up child paths. The maps and
 * downloads builders also register a scripted slot template and hand its name to their panel as
 * slotTemplate. The button actions are lambdas holding raw component pointers, so those components
 * must still exist when a button is pressed.
 */
#include "app/main_menu_sharing.hpp"

#include "app/menu_window.hpp"
#include "game/menu_windows.hpp"
#include "game/selection_window_animation.hpp"
#include "platform/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/dropdown.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_window_loader.hpp"
#include "sharing/download_map_script.hpp"
#include "sharing/download_panel.hpp"
#include "sharing/like_button.hpp"
#include "sharing/login_system.hpp"
#include "sharing/map_uploader.hpp"
#include "sharing/public_maps_panel.hpp"

namespace cw {
namespace {

constexpr const char* kMapsLayout = "ui/windows/public_maps";
constexpr const char* kDownloadsLayout = "ui/windows/downloads";
constexpr const char* kNicknameLayout = "ui/windows/nickname";
// The layout files' templates, and the scripted copies the panels make.
constexpr const char* kMapSlot = "MapSlot";
constexpr const char* kDownloadEntry = "DownloadEntry";
// Registered with buildMapSlot, which itself instantiates kMapSlot; the two names are kept apart
// so that the scripted copy can be made from the plain one.
constexpr const char* kScriptedMapSlot = "SharedMapSlot";
constexpr const char* kScriptedDownloadEntry = "DownloadedLevelEntry";

// The field's parts as the layouts lay them out: a text area with a placeholder and the text.
InputField* attachInputField(GameObject* field) {
  // A layout without the field gives null here, so callers test the result before they set
  // anything on it.
  if (!field) return nullptr;
  auto* input = field->AddComponent<InputField>();
  input->textComponent = FindUiComponent<TextLabel>(field, "Text Area/Text");
  input->placeholder = FindUiComponent<TextLabel>(field, "Text Area/Placeholder");
  return input;
}

// Makes one scripted slot: a copy of the layout's template with a DownloadMapScript whose labels
// and picture are looked up by child name. It is the builder registered for kScriptedMapSlot, so
// each slot gets its own script and its own button actions. Null when the plain template cannot be
// instantiated.
GameObject* buildMapSlot(Engine& engine) {
  GameObject* slot = engine.Instantiate(kMapSlot);
  if (!slot) return nullptr;
  auto* script = slot->AddComponent<DownloadMapScript>();
  script->nameText = FindUiComponent<TextLabel>(slot, "Name");
  script->autor = FindUiComponent<TextLabel>(slot, "Author");
  script->statusText = FindUiComponent<TextLabel>(slot, "Status");
  script->thumbnail = FindUiComponent<UiImage>(slot, "Thumb");
  // Keeps the colour the layout gave the picture; without a Thumb element the script's own default
  // stays.
  if (script->thumbnail) script->thumbnailPlaceholder = script->thumbnail->color;
  // The like button is optional. When the element is there, its LikeButton sits on the child and
  // points back to the script on the slot.
  if (GameObject* like = FindUiElement(slot, "Like")) {
    auto* button = like->AddComponent<LikeButton>();
    button->slot = script;
    BindButton(slot, "Like", [button] { button->Click(); });
  }
  BindButton(slot, "Download", [script] { script->DownloadScript(); });
  return slot;
}

void buildMapsWindow(Engine& engine, GameObject* mainPanel) {
  const UiWindow window = BuildUiWindow(engine, kMapsLayout);
  if (!window.root) return;
  // Comes after the root check, so a layout that builds nothing leaves this name unregistered and
  // the main panel's button unbound.
  engine.templates().Register(kScriptedMapSlot, buildMapSlot);
  auto* menuWindow = window.root->AddComponent<MenuWindow>();
  auto* panel = window.root->AddComponent<PublicMapsPanel>();
  panel->slotTemplate = kScriptedMapSlot;
  panel->ruler = FindUiElement(window.root, "Panel/Grid");
  panel->leftBut = FindUiElement(window.root, "Panel/Left");
  panel->rightBut = FindUiElement(window.root, "Panel/Right");
  panel->statusText = FindUiComponent<TextLabel>(window.root, "Panel/Status");
  if (GameObject* sort = FindUiElement(window.root, "Panel/Sort")) {
    auto* dropdown = sort->AddComponent<Dropdown>();
    dropdown->captionText = FindUiComponent<TextLabel>(sort, "Caption");
    dropdown->itemFontSize = 20.0f;
    dropdown->AddOptions(std::vector<std::string>{"In order", "Newest", "Most liked"});
    panel->dropdown = dropdown;
  }
  if (InputField* search = attachInputField(FindUiElement(window.root, "Panel/Search"))) {
    // Search runs from the field's change event, so there is no separate confirm step.
    search->onValueChanged.push_back([panel](const std::string& text) { panel->Search(text); });
  }
  BindButton(window.root, "Panel/Left", [panel] { panel->Left(); });
  BindButton(window.root, "Panel/Right", [panel] { panel->Right(); });
  BindButton(window.root, "Panel/Refresh", [panel] { panel->UpdateList(); });
  BindButton(window.root, "Panel/Back", [menuWindow] { menuWindow->Close(); });
  // Opening from the main panel goes to the window alone; unlike the downloads button, it makes no
  // call on the panel first.
  BindButton(mainPanel, "Public maps", [menuWindow] { menuWindow->Open(); });
}

void buildDownloadsWindow(Engine& engine, GameObject* mainPanel) {
  const UiWindow window = BuildUiWindow(engine, kDownloadsLayout);
  if (!window.root) return;
  // The lambda captures nothing and takes its engine as a parameter, so it can be run for new
  // entries long after this builder has returned.
  engine.templates().Register(kScriptedDownloadEntry, [](Engine& e) {
    GameObject* entry = e.Instantiate(kDownloadEntry);
    if (!entry) return entry;
    auto* slot = entry->AddComponent<DownloadSlot>();
    slot->levelName = FindUiComponent<TextLabel>(entry, "Name");
    BindButton(entry, "Play", [slot] { slot->Load(); });
    BindButton(entry, "Delete", [slot] { slot->DeleteFile(); });
    return entry;
  });
  auto* menuWindow = window.root->AddComponent<MenuWindow>();
  // May come back null, which is why the panel below takes its object only after a test.
  SelectionWindowAnimation* deleteWindow =
      BuildSelectionWindow(engine, WindowLayouts::DeleteWindow, SelectionWindowAnimation::Type::Download);
  auto* panel = window.root->AddComponent<DownloadPanel>();
  panel->slotTemplate = kScriptedDownloadEntry;
  panel->ruler = FindUiElement(window.root, "Panel/Scroll/Viewport/List");
  panel->messageText = FindUiElement(window.root, "Panel/Empty");
  panel->meinMenuScreen = mainPanel;
  panel->deleteWindow = deleteWindow ? deleteWindow->gameObject() : nullptr;
  BindButton(window.root, "Panel/Back", [menuWindow] { menuWindow->Close(); });
  // The panel's Open comes before the window's, which is the call that activates the root and
  // starts the opening animation.
  BindButton(mainPanel, "Downloads", [panel, menuWindow] {
    panel->Open();
    menuWindow->Open();
  });
}

// This window gets no MenuWindow: the LoginSystem handles both opening and saving. Its loginText
// is the label on the main panel's own button, not one inside the window, so the script holds
// pointers into two separate layouts.
void buildNicknameWindow(Engine& engine, GameObject* mainPanel) {
  const UiWindow window = BuildUiWindow(engine, kNicknameLayout);
  if (!window.root) return;
  auto* login = window.root->AddComponent<LoginSystem>();
  login->inputFieldLogin = attachInputField(FindUiElement(window.root, "Panel/Field"));
  if (login->inputFieldLogin) login->inputFieldLogin->characterLimit = 24;
  login->loginText = FindUiComponent<TextLabel>(mainPanel, "Nickname/Label");
  login->button = FindUiComponent<Button>(window.root, "Panel/Buttons/Save");
  BindButton(window.root, "Panel/Buttons/Save", [login] { login->SaveLogin(); });
  BindButton(mainPanel, "Nickname", [login] { login->OpenLogin(); });
}

}  // namespace

// With a null main panel nothing is made, not even the uploader. The MapUploader object exists
// whether or not the layouts load, and the three builders do not depend on each other, so one
// layout that fails leaves the other two windows in place.
void BuildSharingWindows(Engine& engine, GameObject* mainPanel) {
  if (!mainPanel) return;
  engine.CreateObject("MapUploader")->AddComponent<MapUploader>();
  buildMapsWindow(engine, mainPanel);
  buildDownloadsWindow(engine, mainPanel);
  buildNicknameWindow(engine, mainPanel);
}

}  // namespace cw

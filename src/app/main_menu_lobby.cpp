/*
 * Creates the lobby manager and the windows around it, then connects them through component
 * pointers and button handlers. Row templates are registered first, because the windows refer to
 * them by name. The online window is the hub: the creation, private join and room list builders
 * bind the buttons that open them on its root, so they run only when it exists. The manager keeps
 * the roots of the online window, the waiting window and the load screen, and the main panel's
 * Online button enters through its JointLobby().
 */
#include "app/main_menu_lobby.hpp"

#include "app/main_menu_names.hpp"
#include "game/character_model.hpp"
#include "game/level_icon_data.hpp"
#include "game/level_list.hpp"
#include "game/skin_swatch.hpp"
#include "game/tuning_file.hpp"
#include "lobby/create_room_system.hpp"
#include "lobby/join_personal_room.hpp"
#include "lobby/lobby_manager.hpp"
#include "lobby/lobby_window.hpp"
#include "lobby/room_list.hpp"
#include "lobby/room_window.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_window_loader.hpp"

namespace cw {
namespace {

constexpr const char* kOnlineLayout = "ui/windows/online";
constexpr const char* kCreateRoomLayout = "ui/windows/create_room";
constexpr const char* kJoinPrivateLayout = "ui/windows/join_private";
constexpr const char* kRoomListLayout = "ui/windows/room_list";
constexpr const char* kRoomWindowLayout = "ui/windows/room_window";
constexpr const char* kLoadingLayout = "ui/windows/lobby_loading";
// A tuning file rather than a layout; the manager's retryAfterRefusal is read from it.
constexpr const char* kLobbyTuning = "tuning/lobby";
// The layout files' templates, and the scripted copies the windows make.
constexpr const char* kLevelButton = "RoomLevelButton";
// The plain row from the layout; kScriptedRoomRow is the same row with its component and handler
// added.
constexpr const char* kRoomRow = "RoomRow";
constexpr const char* kPlayerRow = "PlayerRow";
// The scripted names must differ from the plain ones: each registered builder instantiates the
// plain template, and with a shared name it would ask for itself.
constexpr const char* kScriptedLevelButton = "RoomLevelSlot";
constexpr const char* kScriptedRoomRow = "RoomListSlot";
constexpr const char* kScriptedPlayerRow = "RoomSlot";
// Applied by attachInputField to each field it sets up, so passwords are held to 24 characters
// just like room names.
constexpr int kNameLimit = 24;

// The field's parts as the layouts lay them out: a text area with a placeholder and the text.
InputField* attachInputField(GameObject* field, ContentType type = ContentType::Standard) {
  // Callers pass a lookup result straight in, so an element missing from the layout arrives as
  // null and leaves the caller's field pointer null.
  if (!field) return nullptr;
  auto* input = field->AddComponent<InputField>();
  input->contentType = type;
  input->textComponent = FindUiComponent<TextLabel>(field, "Text Area/Text");
  input->placeholder = FindUiComponent<TextLabel>(field, "Text Area/Placeholder");
  input->characterLimit = kNameLimit;
  return input;
}

// Each builder copies a plain template, adds the component that drives it and points that
// component at the copy's own elements, so a click acts on its own row. When the copy cannot be
// made, null is returned before anything is added.
void registerRowTemplates(Engine& engine) {
  engine.templates().Register(kScriptedLevelButton, [](Engine& e) {
    GameObject* button = e.Instantiate(kLevelButton);
    if (!button) return button;
    auto* slot = button->AddComponent<LevelSlotForRoom>();
    slot->BG = button->GetComponent<UiImage>();
    slot->image = FindUiComponent<UiImage>(button, "Icon");
    slot->lockImage = FindUiElement(button, "Lock");
    slot->slotTitle = FindUiComponent<TextLabel>(button, "Title");
    slot->button = button->GetComponent<Button>();
    // The empty path means the button object itself, the same one whose Button is stored in the
    // slot.
    BindButton(button, "", [slot] { slot->SelectLvlButton(); });
    return button;
  });
  engine.templates().Register(kScriptedRoomRow, [](Engine& e) {
    GameObject* row = e.Instantiate(kRoomRow);
    if (!row) return row;
    auto* slot = row->AddComponent<RoomListSlot>();
    slot->roomName = FindUiComponent<TextLabel>(row, "Name");
    slot->playerCount = FindUiComponent<TextLabel>(row, "Count");
    BindButton(row, "Join", [slot] { slot->JoinRoom(); });
    return row;
  });
  engine.templates().Register(kScriptedPlayerRow, [](Engine& e) {
    GameObject* row = e.Instantiate(kPlayerRow);
    if (!row) return row;
    auto* slot = row->AddComponent<RoomSlot>();
    slot->PlayerName = FindUiComponent<TextLabel>(row, "Name");
    // The element is stored in the slot as well as bound below, so the slot can reach the kick
    // button as an object.
    slot->kickButton = FindUiElement(row, "Kick");
    slot->skinBody = FindUiComponent<UiImage>(row, "Skin");
    // The head lies inside the body's element, hence the nested path; the two images can be
    // painted separately.
    slot->skinHead = FindUiComponent<UiImage>(row, "Skin/Head");
    BindButton(row, "Kick", [slot] { slot->KickPlayer(); });
    return row;
  });
}

// Fills in the component first and binds the online window's Create button last. When the layout
// yields no root, the early return leaves that button unbound.
void buildCreateRoomWindow(Engine& engine, LobbyManager* lobby, GameObject* online) {
  const UiWindow window = BuildUiWindow(engine, kCreateRoomLayout);
  GameObject* root = window.root;
  if (!root) return;
  auto* create = root->AddComponent<CreateRoomSystem>();
  create->lobbyManager = lobby;
  create->PublicModeToggle = FindUiComponent<Toggle>(root, "Panel/Kind/Public");
  create->PrivateModeToggle = FindUiComponent<Toggle>(root, "Panel/Kind/Private");
  create->maxCountIndicator = FindUiComponent<TextLabel>(root, "Panel/Players/Count");
  create->PublicRoomOption = FindUiElement(root, "Panel/PublicOption");
  create->PrivateRoomOption = FindUiElement(root, "Panel/PrivateOption");
  create->levelList = FindUiElement(root, "Panel/LevelList");
  create->iconData = LevelIconData::Load(engine);
  // A failed load is logged and replaced by an empty list, so the window is still built. The error
  // is read before the result is moved from.
  auto notAirDie = LoadNotAirDieLevels(engine.assets());
  if (!notAirDie) Log::Write("Level list: " + notAirDie.error());
  create->levelsIsNotAirDie = std::move(notAirDie).valueOr({});
  create->lvlImage = FindUiComponent<UiImage>(root, "Panel/PublicOption/Icon");
  create->levelNamePublicRoom = FindUiComponent<TextLabel>(root, "Panel/PublicOption/Level");
  create->levelNamePrivateRoom = FindUiComponent<TextLabel>(root, "Panel/PrivateOption/Level");
  create->RoomName = attachInputField(FindUiElement(root, "Panel/PrivateOption/Name"));
  create->RoomPassword = attachInputField(FindUiElement(root, "Panel/PrivateOption/Password"), ContentType::Password);
  create->slotTemplate = kScriptedLevelButton;
  // The grid inside the scroll area, while levelList above is the whole overlay that is shown and
  // hidden.
  create->rules = FindUiElement(root, "Panel/LevelList/Scroll/Viewport/Grid");
  // The handlers discard the toggle's value: whichever way a toggle changes, its own mode name
  // goes to ChangeRoom.
  if (create->PublicModeToggle) create->PublicModeToggle->onValueChanged.push_back([create](bool) { create->ChangeRoom("Public"); });
  if (create->PrivateModeToggle) create->PrivateModeToggle->onValueChanged.push_back([create](bool) { create->ChangeRoom("Private"); });
  if (auto* slider = FindUiComponent<Slider>(root, "Panel/Players/Slider")) {
    // The cast drops the fraction, so a slider value of 4.7 gives 4 players.
    slider->onValueChanged.push_back([create](float value) { create->SetMaxNumberPlayer(static_cast<int>(value)); });
    // Adding a handler does not call it, so the slider's starting value is passed on once by hand;
    // otherwise the count would wait for the first move.
    create->SetMaxNumberPlayer(static_cast<int>(slider->value()));
  }
  // Puts the panels in public mode at once, without waiting for a toggle to change. The option
  // panel pointers have been set by this point.
  create->UpdateOptionPanels("Public");
  // Both modes open the same level list; each has its own Choose button.
  BindButton(root, "Panel/PublicOption/Choose", [create] { create->OpenList(); });
  BindButton(root, "Panel/PrivateOption/Choose", [create] { create->OpenList(); });
  // Hides the level list alone and leaves the creation window open; the Back under Panel/Buttons
  // hides the whole window.
  BindButton(root, "Panel/LevelList/Back", [create] { ShowLobbyWindow(create->levelList, false); });
  BindButton(root, "Panel/Buttons/Create", [create] { create->CreateRoom(); });
  BindButton(root, "Panel/Buttons/Back", [root] { ShowLobbyWindow(root, false); });
  BindButton(online, "Panel/Buttons/Create", [root] { ShowLobbyWindow(root, true); });
}

// Takes no lobby pointer: the component is given just the two input fields, and its
// JoinPrivateRoom() does the rest.
void buildJoinPrivateWindow(Engine& engine, GameObject* online) {
  const UiWindow window = BuildUiWindow(engine, kJoinPrivateLayout);
  GameObject* root = window.root;
  if (!root) return;
  auto* join = root->AddComponent<JoinPersonalRoom>();
  join->RoomName = attachInputField(FindUiElement(root, "Panel/Name"));
  join->RoomPassword = attachInputField(FindUiElement(root, "Panel/Password"), ContentType::Password);
  BindButton(root, "Panel/Buttons/Join", [join] { join->JoinPrivateRoom(); });
  BindButton(root, "Panel/Buttons/Back", [root] { ShowLobbyWindow(root, false); });
  BindButton(online, "Panel/Buttons/Private", [root] { ShowLobbyWindow(root, true); });
}

void buildRoomList(Engine& engine, LobbyManager* lobby, GameObject* online) {
  const UiWindow window = BuildUiWindow(engine, kRoomListLayout);
  GameObject* root = window.root;
  if (!root) return;
  auto* list = root->AddComponent<RoomList>();
  list->content = FindUiElement(root, "Panel/Scroll/Viewport/List");
  list->roomButtonTemplate = kScriptedRoomRow;
  list->lobbyManager = lobby;
  list->messageText = FindUiElement(root, "Panel/Empty");
  // Closing and opening go through the component's own methods, not through ShowLobbyWindow as in
  // the creation and private join windows.
  BindButton(root, "Panel/Back", [list] { list->CloseWindow(); });
  BindButton(online, "Panel/Buttons/Rooms", [list] { list->OpenWindow(); });
}

// The returned root becomes the manager's roomPanel, or null when the layout yields nothing. The
// figures are read during the build and no handler here captures them.
GameObject* buildRoomWindow(Engine& engine, LobbyManager* lobby, const CharacterModelData* figures) {
  const UiWindow window = BuildUiWindow(engine, kRoomWindowLayout);
  GameObject* root = window.root;
  if (!root) return nullptr;
  auto* room = root->AddComponent<RoomWindow>();
  room->slotTemplate = kScriptedPlayerRow;
  room->ruler = FindUiElement(root, "Panel/Players/Viewport/List");
  room->iconData = LevelIconData::Load(engine);
  room->roomTitle = FindUiComponent<TextLabel>(root, "Panel/Title");
  room->lvlIcon = FindUiComponent<UiImage>(root, "Panel/Level/Icon");
  room->lvlName = FindUiComponent<TextLabel>(root, "Panel/Level/Name");
  room->playButton = FindUiElement(root, "Panel/Buttons/Play");
  if (figures) room->skins = SwatchesOf(*figures);
  // The manager is used without a null test, so the caller must pass a live one that outlasts this
  // window.
  BindButton(root, "Panel/Buttons/Play", [lobby] { lobby->PlayGameMultiplayer(); });
  BindButton(root, "Panel/Buttons/Leave", [lobby] { lobby->LeaveRoom(); });
  return root;
}

}  // namespace

LobbyManager* BuildLobbyWindows(Engine& engine, GameObject* mainPanel, const CharacterModelData* figures) {
  registerRowTemplates(engine);
  // Created before the windows, since their components and handlers store this pointer.
  auto* lobby = engine.CreateObject("LobbyManager")->AddComponent<LobbyManager>();
  TuningFile(engine.assets(), kLobbyTuning).Read("retryAfterRefusal", lobby->retryAfterRefusal);
  lobby->coinsPanel = FindUiElement(mainPanel, MainMenuParts::Coins);
  const UiWindow online = BuildUiWindow(engine, kOnlineLayout);
  // Without the online window the three windows opened from it are skipped too, but the waiting
  // window, the load screen and the Online button are still set up.
  if (online.root) {
    lobby->onlineWindow = online.root;
    lobby->ExpectionWindow = FindUiElement(online.root, "Panel/Connecting");
    BindButton(online.root, "Panel/Buttons/Random", [lobby] { lobby->JoinRandomRoom(); });
    // Leaving works the same from the window and from the connecting cover, which has its own Back
    // button: both call LeftLobby().
    BindButton(online.root, "Panel/Back", [lobby] { lobby->LeftLobby(); });
    BindButton(online.root, "Panel/Connecting/Back", [lobby] { lobby->LeftLobby(); });
    buildCreateRoomWindow(engine, lobby, online.root);
    buildJoinPrivateWindow(engine, online.root);
    buildRoomList(engine, lobby, online.root);
  }
  lobby->roomPanel = buildRoomWindow(engine, lobby, figures);
  // Just the root is kept, and it is null when the layout yields nothing.
  lobby->loadScreen = BuildUiWindow(engine, kLoadingLayout).root;
  BindButton(mainPanel, MainMenuParts::OnlineButton, [lobby] { lobby->JointLobby(); });
  return lobby;
}

}  // namespace cw

/*
 * Fills the level list with one slot per built-in level and turns the player's choices into a room
 * request. A slot hands its level to SelectLevel, which stores it and labels the panel of the mode
 * that is on. ChangeRoom keeps the public and private toggles opposite to each other, and
 * CreateRoom reads them to decide which request goes to the lobby manager.
 */
#include "lobby/create_room_system.hpp"

#include <algorithm>

#include "game/error_data.hpp"
#include "game/game_saves.hpp"
#include "game/level_list.hpp"
#include "game/level_title.hpp"
#include "lobby/lobby_manager.hpp"
#include "lobby/lobby_messages.hpp"
#include "lobby/lobby_window.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_theme.hpp"
#include "storage/level_folders.hpp"

namespace cw {

namespace {
constexpr glm::vec4 kLockedTintWithoutTheme{0.5f, 0.5f, 0.5f, 1.0f};
const char* const kPublic = "Public";
const char* const kPrivate = "Private";

// Ids count from 0 and labels from 1, so id 0 reads "Level 1".
std::string levelLabel(int id) { return "Level " + std::to_string(id + 1); }
}  // namespace

void CreateRoomSystem::Start() {
  lastComlited = GameSaves::LoadStatus(engine());
  // A level's place in this list is its id throughout: the slot's ID, the icon index and lvlID.
  levels_ = engine().assets().List(LevelFolders::BuiltIn);
  const glm::vec4 lockedTint = UiTheme::Of(engine()).color("lockGrey").value_or(kLockedTintWithoutTheme);
  for (int i = 0; i < static_cast<int>(levels_.size()); ++i) {
    GameObject* object = engine().Instantiate(slotTemplate);
    // Every slot comes from the same template, so one that cannot be built ends the filling.
    if (!object) return;
    object->SetName("slot " + std::to_string(i));
    object->SetParent(rules, false);
    object->transform().SetLocalScale(glm::vec3(1.0f));
    auto* slot = object->GetComponent<LevelSlotForRoom>();
    if (!slot) continue;
    slot->createRoom = this;
    slot->ID = i;
    if (slot->image) slot->image->sprite = iconData.icon(i);
    slot->levelList = levelList;
    // The first level is open whatever the save says. With lastComlited at 2, slots 0 to 2 are
    // open and slot 3 is the first one locked.
    if (i > 0 && lastComlited < i) {
      if (slot->BG) slot->BG->color = lockedTint;
      if (slot->lockImage) slot->lockImage->SetActive(true);
      if (slot->button) slot->button->interactable = false;
    }
    // The list holds level numbers from 1, so slot 4 looks for 5.
    slot->NotAirDie = std::find(levelsIsNotAirDie.begin(), levelsIsNotAirDie.end(), i + 1) != levelsIsNotAirDie.end();
    slot->realLevelName = levels_[static_cast<std::size_t>(i)];
    if (slot->slotTitle) slot->slotTitle->text = MakeLevelTitle(slot->realLevelName);
  }
}

void CreateRoomSystem::ChangeRoom(const std::string& access) {
  if (!PublicModeToggle || !PrivateModeToggle) return;
  std::string kind;
  if (access == kPrivate) {
    // The toggle that changed decides and the other gets the opposite value, so switching private
    // off switches public on.
    const bool on = PrivateModeToggle->isOn();
    ShowLobbyWindow(PublicRoomOption, !on);
    PublicModeToggle->SetIsOn(!on, false);
    ShowLobbyWindow(PrivateRoomOption, on);
    kind = on ? kPrivate : kPublic;
  } else if (access == kPublic) {
    const bool on = PublicModeToggle->isOn();
    ShowLobbyWindow(PrivateRoomOption, !on);
    PrivateModeToggle->SetIsOn(!on, false);
    ShowLobbyWindow(PublicRoomOption, on);
    kind = on ? kPublic : kPrivate;
  } else {
    return;
  }
  UpdateOptionPanels(kind);
}

// SelectLevel writes only to the panel of the mode that is on, so the panel coming into view is
// brought up to date from lvlID here.
void CreateRoomSystem::UpdateOptionPanels(const std::string& access) {
  if (access == kPublic) {
    if (lvlImage) lvlImage->sprite = iconData.icon(lvlID);
    if (levelNamePublicRoom) levelNamePublicRoom->text = levelLabel(lvlID);
  } else if (access == kPrivate) {
    if (levelNamePrivateRoom) levelNamePrivateRoom->text = levelLabel(lvlID);
  }
}

void CreateRoomSystem::SelectLevel(int iD, const std::string& levelName, const std::string& realLevelName,
                                   bool _notAirDie) {
  const bool publicOn = PublicModeToggle && PublicModeToggle->isOn();
  const bool privateOn = PrivateModeToggle && PrivateModeToggle->isOn();
  // With neither mode on there is no panel to show the choice, so the earlier one stays whole.
  if (!publicOn && !privateOn) return;
  realNameSelectlevel = realLevelName;
  lvlID = iD;
  notAirDie = _notAirDie;
  if (publicOn) {
    if (lvlImage) lvlImage->sprite = iconData.icon(iD);
    if (levelNamePublicRoom) levelNamePublicRoom->text = levelName;
  } else if (levelNamePrivateRoom) {
    levelNamePrivateRoom->text = levelName;
  }
}

void CreateRoomSystem::OpenList() { ShowLobbyWindow(levelList, true); }

void CreateRoomSystem::SetMaxNumberPlayer(int count) {
  // Clamped before the cast because a byte would wrap: 300 is stored as 255, not 44.
  playerCountInRoom = static_cast<std::uint8_t>(std::clamp(count, 0, 255));
  if (maxCountIndicator) maxCountIndicator->text = std::to_string(count);
}

void CreateRoomSystem::CreateRoom() {
  if (!lobbyManager) return;
  // A room made before any choice would send its players to no level; the panel shows level 1 then.
  if (realNameSelectlevel.empty() && !levels_.empty()) {
    // The clamp keeps the index inside the list: with 10 levels, an lvlID of 12 reads entry 9. It
    // relies on the emptiness test above, since no levels would put its upper bound at -1, below
    // the lower one.
    realNameSelectlevel = levels_[static_cast<std::size_t>(std::clamp(lvlID, 0, static_cast<int>(levels_.size()) - 1))];
    notAirDie = IsNotAirDie(levelsIsNotAirDie, lvlID);
  }
  // Public is tested first and needs no name or password. A private room is requested only after
  // checkVoidField passes, and with neither toggle on nothing is sent.
  if (PublicModeToggle && PublicModeToggle->isOn()) {
    Log::Write("Create Public Room");
    lobbyManager->CreateRoom(playerCountInRoom, notAirDie, lvlID, realNameSelectlevel);
  } else if (PrivateModeToggle && PrivateModeToggle->isOn() && checkVoidField()) {
    Log::Write("Create Private Room");
    lobbyManager->CreatePersonalRoom(playerCountInRoom, notAirDie, lvlID, realNameSelectlevel, RoomName->text(),
                                     RoomPassword->text());
  }
}

bool CreateRoomSystem::checkVoidField() {
  // An input that is not wired up counts as empty text.
  const std::string missing =
      MissingRoomFields(RoomName ? RoomName->text() : "", RoomPassword ? RoomPassword->text() : "");
  if (missing.empty()) return true;
  // The player is told which fields are missing, and the false result stops CreateRoom before the
  // request.
  ShowError(engine(), LobbyMessages::CreateMissing + missing + LobbyMessages::CreateMissingEnd);
  return false;
}

void LevelSlotForRoom::SelectLvlButton() {
  if (createRoom) createRoom->SelectLevel(ID, slotTitle ? slotTitle->text : std::string(), realLevelName, NotAirDie);
  // The list closes even when SelectLevel ignored the choice.
  ShowLobbyWindow(levelList, false);
}

}  // namespace cw

/*
 * Shows the joined room's players as rows, together with its title and level. UpdatePlayerList
 * rebuilds all rows from the service's room when someone enters or leaves, while a changed skin
 * repaints only the matching row. Title and level come from the game manager, so it must hold the
 * room's choice before SetLevelAndRoom runs.
 */
#include "lobby/room_window.hpp"

#include "game/game_manager.hpp"
#include "lobby/room_props.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/net/realtime_service.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_image.hpp"

namespace cw {

void RoomSlot::SetName(const std::string& Name) {
  if (PlayerName) PlayerName->text = Name;
}

void RoomSlot::KickPlayer() {
  auto* service = engine().service<RealtimeService>();
  // Asked again at the moment of the kick, since the button's visibility dates from when the row
  // was built.
  if (!service || !service->isMasterClient()) return;
  service->KickPlayer(roomPlayer.actorNumber);
}

RealtimeService* RoomWindow::net() const { return engine().service<RealtimeService>(); }

void RoomWindow::OnEnable() {
  if (RealtimeService* service = net()) service->AddListener(this);
}

void RoomWindow::OnDisable() {
  if (RealtimeService* service = net()) service->RemoveListener(this);
}

void RoomWindow::GetPlayersKeys(const std::map<int, NetPlayer>& players) {
  playersKeys.clear();
  for (const auto& [actor, player] : players) playersKeys.push_back(actor);
}

void RoomWindow::UpdatePlayerList() {
  for (GameObject* slot : currentSlots) engine().Destroy(slot);
  currentSlots.clear();
  RealtimeService* service = net();
  const NetRoom* room = service ? service->room() : nullptr;
  if (!room) return;
  GetPlayersKeys(room->players);
  Log::Write(std::to_string(room->players.size()));
  const bool isMaster = service->isMasterClient();
  for (int actor : playersKeys) {
    GameObject* row = engine().Instantiate(slotTemplate);
    if (!row) return;
    row->SetParent(ruler, false);
    currentSlots.push_back(row);
    auto* slot = row->GetComponent<RoomSlot>();
    if (!slot) continue;
    // The row holds its own copy of the player, so later changes have to be written into it, as
    // OnPlayerPropertiesChanged does.
    slot->roomPlayer = room->players.at(actor);
    slot->SetName(slot->roomPlayer.nickname);
    paintSkin(*slot);
    // The master's own row gets no kick button, even on the master's client.
    if (slot->kickButton) slot->kickButton->SetActive(isMaster && actor != room->masterActor);
  }
}

void RoomWindow::paintSkin(RoomSlot& slot) const {
  // A player who has not published a skin yet is painted with skin 0; the property change repaints
  // the row later.
  const int skin = PropertyAs<std::int32_t>(slot.roomPlayer.properties, PlayerProps::Skin).value_or(0);
  // An index from another client may not fit this list. With 5 skins, 0 to 4 are painted and
  // others leave the row's colours alone.
  if (skin < 0 || skin >= static_cast<int>(skins.size())) return;
  PaintSwatch(skins[static_cast<std::size_t>(skin)], slot.skinBody, slot.skinHead);
}

void RoomWindow::SetLevelAndRoom(bool isMaster) {
  const GameManager* gm = GameManager::Instance(engine());
  const int id = gm ? gm->ID : 0;
  if (roomTitle) roomTitle->text = "ROOM: " + (gm ? gm->roomName : std::string());
  if (lvlIcon) lvlIcon->sprite = iconData.icon(id);
  // Ids count from 0 and labels from 1, so id 0 reads "Level 1".
  if (lvlName) lvlName->text = "Level " + std::to_string(id + 1);
  UpdateStatePlayButton(isMaster);
}

void RoomWindow::UpdateStatePlayButton(bool isMaster) {
  if (playButton) playButton->SetActive(isMaster);
}

void RoomWindow::OnPlayerEntered(const NetPlayer&) { UpdatePlayerList(); }

void RoomWindow::OnPlayerLeft(const NetPlayer&) {
  UpdatePlayerList();
  RealtimeService* service = net();
  // The one who left may have been the master, so this client may now need the play button. The
  // rebuilt rows bring the kick buttons up to date in the same way.
  UpdateStatePlayButton(service && service->isMasterClient());
}

void RoomWindow::OnPlayerPropertiesChanged(const NetPlayer& player, const PropertyTable& changed) {
  // Rows show no other property, so changes without a skin need no repaint.
  if (!changed.contains(PlayerProps::Skin)) return;
  for (GameObject* row : currentSlots) {
    auto* slot = row->GetComponent<RoomSlot>();
    if (!slot || slot->roomPlayer.actorNumber != player.actorNumber) continue;
    slot->roomPlayer = player;
    paintSkin(*slot);
  }
}

}  // namespace cw

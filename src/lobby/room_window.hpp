#pragma once
// The race room's waiting window: the room's name and level, a row per player with the
// player's skin and nickname, kick buttons for the master client on the other players' rows,
// and the play button on the master client only. It follows the room while it is shown.
#include <map>
#include <string>
#include <vector>

#include "game/level_icon_data.hpp"
#include "game/room_waiting_window.hpp"
#include "game/skin_swatch.hpp"
#include "platform/component.hpp"
#include "platform/net/realtime_listener.hpp"

namespace cw {

class RealtimeService;
class TextLabel;
class UiImage;

class RoomSlot : public Component {
 public:
  TextLabel* PlayerName = nullptr;
  NetPlayer roomPlayer;
  GameObject* kickButton = nullptr;
  // The little figure in the player's skin.
  UiImage* skinBody = nullptr;
  UiImage* skinHead = nullptr;

  void SetName(const std::string& Name);
  // Master client only: the service closes the row's player's connection.
  void KickPlayer();
};

class RoomWindow : public Component, public RealtimeListener, public RoomWaitingWindow {
 public:
  std::string slotTemplate;
  GameObject* ruler = nullptr;
  std::vector<GameObject*> currentSlots;
  std::vector<int> playersKeys;
  LevelIconData iconData;
  TextLabel* roomTitle = nullptr;
  UiImage* lvlIcon = nullptr;
  TextLabel* lvlName = nullptr;
  GameObject* playButton = nullptr;
  // By skin index: how a row shows a player's "Skin".
  std::vector<SkinSwatch> skins;

  void UpdatePlayerList() override;
  void SetLevelAndRoom(bool isMaster) override;
  void UpdateStatePlayButton(bool isMaster);
  void GetPlayersKeys(const std::map<int, NetPlayer>& players);

  void OnPlayerEntered(const NetPlayer& player) override;
  void OnPlayerLeft(const NetPlayer& player) override;
  // A player's skin is published just after it joins, so its row changes then.
  void OnPlayerPropertiesChanged(const NetPlayer& player, const PropertyTable& changed) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  RealtimeService* net() const;
  void paintSkin(RoomSlot& slot) const;
};

}  // namespace cw

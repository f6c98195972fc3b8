#pragma once
// What the realtime service tells the game. Every call comes in the engine's delivery phase,
// in the order the server sent it, and only to listeners registered at that moment. By the
// time a call comes, the service's own view (room, players, master, objects) already shows
// its effect: in OnPlayerLeft the player is gone from the room and, if it was the master, the
// new master was announced just before.
#include <string>
#include <vector>

#include "platform/net/realtime_types.hpp"

namespace cw {

class RealtimeListener {
 public:
  virtual ~RealtimeListener() = default;

  virtual void OnConnected() {}
  // Also the answer to a refused Connect. A client that was in a room hears OnLeftRoom first.
  virtual void OnDisconnected(DisconnectCause /*cause*/, const std::string& /*reason*/) {}

  virtual void OnJoinedLobby(const std::string& /*lobby*/) {}
  virtual void OnLeftLobby() {}
  // The whole list right after joining a lobby, then only the entries that changed.
  virtual void OnRoomListUpdate(const std::vector<RoomListEntry>& /*entries*/) {}

  virtual void OnJoinedRoom() {}
  virtual void OnLeftRoom() {}
  virtual void OnCreateRoomFailed(RoomRefusal /*refusal*/, const std::string& /*message*/) {}
  virtual void OnJoinRoomFailed(RoomRefusal /*refusal*/, const std::string& /*message*/) {}
  virtual void OnJoinRandomFailed(RoomRefusal /*refusal*/, const std::string& /*message*/) {}

  virtual void OnPlayerEntered(const NetPlayer& /*player*/) {}
  virtual void OnPlayerLeft(const NetPlayer& /*player*/) {}
  virtual void OnMasterClientSwitched(const NetPlayer& /*newMaster*/) {}
  // `changed` holds only the keys just set; the player's table already holds them.
  virtual void OnPlayerPropertiesChanged(const NetPlayer& /*player*/, const PropertyTable& /*changed*/) {}
  virtual void OnRoomPropertiesChanged(const PropertyTable& /*changed*/) {}

  virtual void OnEvent(const NetEvent& /*event*/) {}

  // Objects of other clients (and, on joining, every object already in the room).
  virtual void OnObjectCreated(const NetObject& /*object*/) {}
  virtual void OnObjectDestroyed(const NetObject& /*object*/) {}
  virtual void OnStateReceived(const NetObject& /*object*/, const std::vector<NetValue>& /*values*/,
                               double /*serverTime*/) {}

  // The master client loaded this scene through the service; the service loads it too when
  // the client follows the master's scene (the default).
  virtual void OnSceneLoadRequested(const std::string& /*scene*/) {}
};

}  // namespace cw

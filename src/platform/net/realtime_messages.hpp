#pragma once
// What a server sends one client, as plain data. A backend turns its wire messages into these,
// and RealtimeSession applies them in the delivery phase; the local hub produces them directly.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/net/realtime_types.hpp"

namespace cw::msg {

struct Connected {
  // The server's clock when it took the connection.
  double serverTime = 0.0;
};
struct Disconnected {
  DisconnectCause cause = DisconnectCause::ConnectionLost;
  std::string reason;
};
struct LobbyJoined {
  std::string lobby;
};
struct LobbyLeft {};
struct RoomList {
  std::vector<RoomListEntry> entries;
};
// The room as it stands, without its objects: they follow as ObjectCreated, after the scene.
struct RoomJoined {
  NetRoom room;
  int localActor = 0;
  // Brings this client back into the room if its connection drops; "" where there is none.
  std::string rejoinToken;
  // The client came back after a dropped connection: its place was kept, and the room never
  // heard that it left.
  bool rejoined = false;
  // On a rejoin: how many reliable events the server took from this client in the room, so
  // that the client sends again those that died with the old connection.
  std::uint32_t eventsReceived = 0;
};
struct RoomLeft {};
enum class RoomRequest { Create, Join, JoinRandom };
struct RoomFailed {
  RoomRequest request = RoomRequest::Join;
  RoomRefusal refusal = RoomRefusal::NotFound;
  std::string message;
};
struct PlayerEntered {
  NetPlayer player;
};
struct PlayerLeft {
  int actor = 0;
};
struct MasterSwitched {
  int actor = 0;
};
struct PlayerPropertiesChanged {
  int actor = 0;
  PropertyTable changed;
};
struct RoomPropertiesChanged {
  PropertyTable changed;
};
struct RoomStateChanged {
  bool isOpen = true;
  bool isListed = true;
};
struct EventReceived {
  NetEvent event;
  // As the sender asked: an unreliable event may travel with the state samples.
  bool reliable = true;
  // The reliable events a client hears in a room are numbered from 1, so that after a rejoin
  // the server sends again what the client missed and the client skips what it already had;
  // 0 for an unreliable event.
  std::uint32_t sequence = 0;
};
struct ObjectCreated {
  NetObject object;
};
struct ObjectDestroyed {
  int viewId = 0;
};
struct StateReceived {
  int viewId = 0;
  std::vector<NetValue> values;
  double serverTime = 0.0;
};
// The room's objects belonged to the old scene and are gone with it.
struct SceneLoad {
  std::string scene;
};

}  // namespace cw::msg

namespace cw {

using ServerMessage =
    std::variant<msg::Connected, msg::Disconnected, msg::LobbyJoined, msg::LobbyLeft, msg::RoomList,
                 msg::RoomJoined, msg::RoomLeft, msg::RoomFailed, msg::PlayerEntered, msg::PlayerLeft,
                 msg::MasterSwitched, msg::PlayerPropertiesChanged, msg::RoomPropertiesChanged,
                 msg::RoomStateChanged, msg::EventReceived, msg::ObjectCreated, msg::ObjectDestroyed,
                 msg::StateReceived, msg::SceneLoad>;

}  // namespace cw

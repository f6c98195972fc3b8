#pragma once
// What the realtime room service talks about: connection, rooms, players, events, objects.
#include <cstdint>
#include <map>
#include <string>

#include "platform/net/net_value.hpp"

namespace cw {

// Owners write the state of their networked objects this many times a second.
inline constexpr int STATE_SEND_RATE = 20;

// "Connected" means ready for lobby and room requests.
enum class ConnectionState { Disconnected, Connecting, Connected };

struct ConnectSettings {
  std::string nickname;
  // Clients of different game versions never meet; a server may refuse a version it does not serve.
  std::string gameVersion;
  // Load the scene the room's master client loads, when it loads it and on joining.
  bool followMasterScene = true;
  // Let the room's master client close this client's connection.
  bool allowMasterKick = true;
};

enum class DisconnectCause {
  // This client asked (Disconnect).
  ClientRequest,
  // The server would not take the connection; the reason says why.
  Refused,
  // The room's master client closed this connection.
  Kicked,
  ConnectionLost,
};

// Why a room could not be created or joined.
// A wrong password is answered as NotFound, so a password cannot be guessed from the answer.
enum class RoomRefusal { NotReady, AlreadyInRoom, NameTaken, NotFound, Closed, Full, NoMatch };

struct RoomOptions {
  // 0: no limit.
  std::uint8_t maxPlayers = 0;
  bool isOpen = true;
  // Shown in its lobby's room list; an unlisted room is joined by its exact name.
  bool isListed = true;
  PropertyTable properties;
  // Non-empty: the room is joined only by its exact name together with this text, and never at
  // random.
  std::string password;
};

// One line of a lobby's room list. A change to a room sends its line again; `removed` marks a
// room that left the list (gone, or no longer listed).
struct RoomListEntry {
  std::string name;
  int playerCount = 0;
  std::uint8_t maxPlayers = 0;
  bool isOpen = true;
  bool removed = false;
};

struct NetPlayer {
  // Numbered from 1 in the order of joining; never given again in the same room.
  int actorNumber = 0;
  std::string nickname;
  PropertyTable properties;
};

// An object created through the service; every client of the room holds a copy.
struct NetObject {
  // Unique in the room; never given again in it.
  int viewId = 0;
  std::string templateName;
  // The owner's actor number; 0 for a room object, which the current master client controls
  // and which stays when its creator leaves.
  int ownerActor = 0;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct NetRoom {
  std::string name;
  // The lobby it was created in ("" is the default lobby).
  std::string lobby;
  std::uint8_t maxPlayers = 0;
  bool isOpen = true;
  bool isListed = true;
  PropertyTable properties;
  // By actor number, the local player included.
  std::map<int, NetPlayer> players;
  int masterActor = 0;
  // The scene the master client last loaded through the service; "" before any.
  std::string scene;
  std::map<int, NetObject> objects;
};

enum class EventTarget { Others, All, MasterClient };

struct EventOptions {
  EventTarget target = EventTarget::Others;
  // Unreliable events may be lost on the way (the local hub can be told to drop them).
  bool reliable = true;
};

struct NetEvent {
  std::uint8_t code = 0;
  NetValue value;
  int senderActor = 0;
  // Seconds on the server's clock when the server passed it on.
  double serverTime = 0.0;
};

}  // namespace cw

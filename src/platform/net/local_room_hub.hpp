#pragma once
// An in-process stand-in for the realtime server, shared by several LocalRoomService clients
// (each in its own Engine), so that tests run two or three players in one process.
//
//   LocalRoomHub hub;                                  // outlives the engines
//   LocalRoomService& a = InstallLocalRoomService(engineA, hub).service;
//   LocalRoomService& b = InstallLocalRoomService(engineB, hub).service;
//
// The hub decides at once, as the server would; each client hears of it in its own engine's
// next delivery phase. Tests can refuse connections, cut one and lose unreliable traffic.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/net/local_room.hpp"
#include "platform/net/realtime_messages.hpp"

namespace cw {

class LocalRoomHub {
 public:
  struct Settings {
    // The only game version served; empty serves every version.
    std::string gameVersion;
    // The server clock in seconds; by default a steady clock that starts with the hub.
    std::function<double()> clock;
    // How long a connected client's reliable events are kept for a rejoin: longer than a
    // broken connection can go unnoticed, since whatever went out meanwhile was lost.
    double replaySeconds = 30.0;
    // Told each time a message is put in a client's inbox, so that a server can send it on in
    // time without asking every client at every tick.
    std::function<void(int clientId, const ServerMessage& message)> onMessage = nullptr;
  };
  // A client's reliable events kept for a rejoin at most; a place that missed more cannot be
  // taken up again.
  static constexpr std::size_t MAX_REPLAY_EVENTS = 1024;

  LocalRoomHub() : LocalRoomHub(Settings{}) {}
  explicit LocalRoomHub(Settings settings);
  LocalRoomHub(const LocalRoomHub&) = delete;
  LocalRoomHub& operator=(const LocalRoomHub&) = delete;

  // Test controls.
  // Refuses every connect from now on with this reason; an empty reason accepts again.
  void RefuseConnections(std::string reason) { refusal_ = std::move(reason); }
  // The connection breaks: the client hears OnDisconnected(ConnectionLost, reason), the others
  // of its room see it leave.
  void DropConnection(int clientId, std::string reason);
  // Unreliable events and state samples are lost while this is on.
  void SetDropUnreliable(bool drop) { dropUnreliable_ = drop; }
  // Every room, oldest first.
  std::vector<std::string> roomNames() const;
  double serverTime() const;

  // The client side, for LocalRoomService. Ids start at 1.
  int Attach();
  // A client that goes away without a word leaves its room as if its connection broke.
  void Detach(int clientId);
  std::vector<ServerMessage> TakeMessages(int clientId);
  // The same into `into` (emptied first), whose storage the inbox takes in exchange: no
  // allocation for a server that takes every tick.
  void TakeMessages(int clientId, std::vector<ServerMessage>& into);
  // The room the client is in, when it may send state samples of this object there; nullptr
  // otherwise. For a server that relays samples itself.
  const LocalRoom* StateRoom(int clientId, int viewId);

  void Connect(int clientId, const ConnectSettings& settings);
  void Disconnect(int clientId);
  void SetNickname(int clientId, std::string nickname);
  void JoinLobby(int clientId, std::string lobby);
  void LeaveLobby(int clientId);
  void CreateRoom(int clientId, std::string name, const RoomOptions& options);
  void JoinRoom(int clientId, const std::string& name, const std::string& password = "");
  void JoinRandomRoom(int clientId, const PropertyTable& expected);
  void LeaveRoom(int clientId);
  void SetPlayerProperties(int clientId, const PropertyTable& changed);
  void SetRoomProperties(int clientId, const PropertyTable& changed);
  void SetRoomOpen(int clientId, bool open);
  void SetRoomListed(int clientId, bool listed);
  void KickPlayer(int clientId, int actorNumber);
  void LoadScene(int clientId, const std::string& scene);
  void RaiseEvent(int clientId, std::uint8_t code, const NetValue& value, const EventOptions& options);
  // viewId 0 lets the room choose; a client that chose its own id gets nothing back when the
  // id is not its to take.
  std::optional<NetObject> CreateObject(int clientId, std::string templateName, glm::vec3 position,
                                        glm::quat rotation, bool roomObject, int viewId = 0);

  // A dropped connection, for a server that holds the player's place: the client stays in its
  // room, hears nothing, and the room hears nothing of it, until Resume (or Detach, when the
  // place is given up).
  void Suspend(int clientId);
  // The client is back: it hears the room as it stands now (RoomJoined with `rejoined`), then
  // the reliable events after `lastEvent` (by default the last one it took from the hub).
  // False, with nothing changed, when some of those are no longer kept: the place is lost.
  bool Resume(int clientId, std::optional<std::uint32_t> lastEvent = std::nullopt);
  bool suspended(int clientId) const;
  bool isInRoom(int clientId) const;
  // The client whose room place the token names; 0 for none.
  int ClientOfToken(const std::string& token) const;
  // False when the client does not control such an object.
  bool DestroyObject(int clientId, int viewId);
  void SendState(int clientId, int viewId, const std::vector<NetValue>& values);

 private:
  struct Client {
    bool connected = false;
    ConnectSettings settings;
    std::optional<std::string> lobby;
    // Where LeaveRoom brings the client back to.
    std::optional<std::string> lobbyBeforeRoom;
    LocalRoom* room = nullptr;
    int actor = 0;
    bool suspended = false;
    std::string rejoinToken;
    std::vector<ServerMessage> inbox;
    // Reliable events in the room: the last number given, the last one taken, and the recent
    // ones for a rejoin to send again.
    std::uint32_t eventsSent = 0;
    std::uint32_t eventsTaken = 0;
    std::deque<msg::EventReceived> replay;
    // Reliable events taken from the client in the room.
    std::uint32_t eventsReceived = 0;
  };

  Client* find(int clientId);
  // The client if it is connected; otherwise a log line naming the request, and nullptr.
  Client* connected(int clientId, const char* request);
  // The client if it is in a room (and, with masterOnly, its master client); else a log line.
  Client* inRoom(int clientId, const char* request, bool masterOnly = false);
  // Numbers a reliable event in the client's room and keeps it for a rejoin.
  void send(int clientId, ServerMessage message);
  void keepForRejoin(Client& client, const msg::EventReceived& event);
  // A fresh place in a room (or none): its event counts start again.
  static void resetEvents(Client& client);
  void sendToRoom(const LocalRoom& room, const ServerMessage& message, int exceptClient = 0);
  // Tells the lobby's members (clients in the lobby, not in a room) about the room's entry.
  void announce(const LocalRoom& room, bool removed = false);
  std::vector<RoomListEntry> listOf(const std::string& lobby) const;
  LocalRoom* openRoomNamed(const std::string& name);
  std::string freeRoomName();
  void enter(int clientId, Client& client, LocalRoom& room);
  // Takes the client out of its room; the others hear of it, an empty room closes.
  void depart(Client& client);
  void drop(int clientId, DisconnectCause cause, std::string reason);
  void refuseRoom(int clientId, msg::RoomRequest request, RoomRefusal refusal, std::string message);

  Settings settings_;
  std::unordered_map<int, Client> clients_;
  std::vector<std::unique_ptr<LocalRoom>> rooms_;
  int nextClientId_ = 1;
  int nextRoomNumber_ = 1;
  std::uint64_t tokenCounter_ = 0;
  std::string refusal_;
  bool dropUnreliable_ = false;
};

}  // namespace cw

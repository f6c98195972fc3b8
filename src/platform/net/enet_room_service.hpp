#pragma once
// The realtime service on the room server (server/rooms/), over ENet. Everything the server
// sends is read and applied in the engine's service phase, on the main loop. One thread of its
// own sends the state samples at their room's mark (StatePacer); ENet is used under one lock.
//
//   EnetRoomClient client = InstallEnetRoomService(engine, {.address = "127.0.0.1:7777"});
//
// A connection that drops while in a room is taken up again with the room's token for as long
// as the server keeps the place (the rejoin window); the game hears of the drop only if that
// fails. No reliable event is lost on the way: the server sends again those this client missed,
// and this client those the server did not get (raised while the connection was down, too). When the address is the local default and nothing answers there, the bundled room
// server is started beside the game (and stopped with this service).
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/child_process.hpp"
#include "platform/net/realtime_service.hpp"
#include "platform/net/room_wire.hpp"
#include "platform/net/state_pacer.hpp"

struct _ENetHost;
struct _ENetPeer;

namespace cw {

class Engine;
class NetworkObjects;

inline constexpr const char* LOCAL_ROOM_SERVER_ADDRESS = "127.0.0.1:7777";

struct EnetRoomSettings {
  // IPv4 "host:port" of the room server.
  std::string address = LOCAL_ROOM_SERVER_ADDRESS;
  // A silent connection counts as dropped after this (under the 10 s the game allows).
  int peerTimeoutMs = 8000;
  // How long to keep trying to come back into the room after a drop; the server's window.
  int rejoinWindowMs = 20000;
  // How long a first connect to the local default waits before the bundled server is started.
  int probeMs = 400;
  // How long a connect waits for an answer otherwise.
  int connectTimeoutMs = 5000;
  // The bundled room server program; empty: none is started.
  std::filesystem::path embeddedServer;
  // Where the bundled server writes its log.
  std::filesystem::path embeddedLog;
};

class EnetRoomService : public RealtimeService {
 public:
  EnetRoomService(Engine& engine, EnetRoomSettings settings);
  ~EnetRoomService() override;

  void Connect(ConnectSettings settings) override;
  void Disconnect() override;
  void SetNickname(std::string nickname) override;
  void JoinLobby(std::string lobby) override;
  void LeaveLobby() override;
  void CreateRoom(std::string name, RoomOptions options) override;
  using RealtimeService::JoinRoom;
  void JoinRoom(std::string name, std::string password) override;
  void JoinRandomRoom(PropertyTable expected) override;
  void LeaveRoom() override;
  void SetLocalPlayerProperties(PropertyTable changed) override;
  void SetRoomProperties(PropertyTable changed) override;
  void SetRoomOpen(bool open) override;
  void SetRoomListed(bool listed) override;
  void KickPlayer(int actorNumber) override;
  void LoadScene(std::string scene) override;
  void RaiseEvent(std::uint8_t code, NetValue value, EventOptions options) override;
  std::optional<NetObject> CreateObject(std::string templateName, glm::vec3 position, glm::quat rotation,
                                        bool roomObject) override;
  void DestroyObject(int viewId) override;
  void SendState(int viewId, std::vector<NetValue> values) override;
  bool pacesStates() const override { return true; }
  void SendStatesAt(double serverTime) override;
  double serverTime() const override;

  // True while a dropped connection is being taken up again.
  bool rejoining() const { return phase_ == Phase::Rejoining; }
  // Whether this service started the bundled server.
  bool startedEmbeddedServer() const { return embedded_.pid() > 0; }
  // For tests: the connection breaks here without a word to the server, as when a cable is
  // pulled; the server notices only by its time-out. No attempt to come back is made for `stayAway`.
  void SimulateConnectionLoss(std::chrono::milliseconds stayAway = std::chrono::milliseconds(0));

 private:
  enum class Phase { Idle, Connecting, Greeting, Ready, Rejoining };
  using Clock = std::chrono::steady_clock;
  using Guard = std::lock_guard<std::recursive_mutex>;

  // On the pacer's thread: the held samples go.
  void sendPaced();

  void pump();
  void serviceHost();
  void onPacket(const std::uint8_t* data, std::size_t size, bool reliable);
  void onConnectionLost(const std::string& reason);
  bool startAttempt();
  void checkAttempt();
  void startEmbeddedServer();
  void heardClock(double stamp);
  // Ends the connection attempt or session and tells the game (in this delivery phase).
  void fail(DisconnectCause cause, std::string reason);
  void resetPeer();
  // A clean leave: the bye, then the disconnect once it is through.
  void goodbye();
  template <class M>
  void send(const M& message, bool reliable = true);
  // To the connected peer, flushed at once.
  void sendPacket(const wire::PacketWriter& writer, bool reliable);
  // The request makes sense only on a ready connection; else it is dropped with a log line.
  bool ready(const char* request);
  // Numbers a reliable event of the room and keeps it, in case the connection breaks.
  void keepSent(const wire::req::RaiseEvent& event);
  // Back in the room: the kept events after the server's count go again, in order.
  void sendAgainAfter(std::uint32_t received);
  // The last reliable event read from the server, delivered or not.
  std::uint32_t lastEventReceived() const;

  Engine& engine_;
  EnetRoomSettings settings_;
  _ENetHost* host_ = nullptr;
  _ENetPeer* peer_ = nullptr;
  Phase phase_ = Phase::Idle;
  Clock::time_point attemptDeadline_;
  Clock::time_point rejoinDeadline_;
  Clock::time_point nextAttempt_;
  bool probing_ = false;
  std::string rejoinToken_;
  int pumpId_ = 0;
  std::deque<ServerMessage> held_;
  int lastViewSerial_ = 0;
  // Reliable events raised in the room, numbered from 1 as the server counts them, the recent
  // ones kept: those the server did not get before a rejoin (lost with the old connection, or
  // raised while it was down) are sent again.
  std::uint32_t eventsSent_ = 0;
  std::deque<std::pair<std::uint32_t, wire::req::RaiseEvent>> keptEvents_;
  // The server's clock at `clockAt_`, as last heard.
  double clockBase_ = 0.0;
  Clock::time_point clockAt_;
  ChildProcess embedded_;
  // Taken by every entry from the game and by the pacer: ENet is not thread-safe.
  std::recursive_mutex enet_;
  // Samples held for the pacer, and whether the next ones are.
  wire::PacketWriter paced_;
  bool pacing_ = false;
  std::unique_ptr<StatePacer> pacer_;
};

struct EnetRoomClient {
  EnetRoomService& service;
  NetworkObjects& objects;
};

// Installs the ENet service as the engine's RealtimeService, with NetworkObjects over it.
EnetRoomClient InstallEnetRoomService(Engine& engine, EnetRoomSettings settings);

}  // namespace cw

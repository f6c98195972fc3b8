#pragma once
// One worker: a thread with its own ENet host and its own rooms. It reads every packet with
// bounds, hands the requests to its rooms, and at each tick sends every peer one packet with
// all that is due to it.
#include <enet/enet.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "json_log.hpp"
#include "platform/net/local_room_hub.hpp"
#include "platform/net/room_wire.hpp"
#include "rate_bucket.hpp"
#include "room_directory.hpp"

namespace cw::rooms {

struct WorkerSettings {
  std::string host = "127.0.0.1";
  std::uint16_t port = 7777;
  std::string gameVersion = "1";
  int maxPeers = 4000;
  // Under load the worker reads and sends at most this often: each read costs ENet a pass over
  // every peer, so reading for every datagram would eat the thread.
  int tickMs = 1;
  // What is due to a player waits at most this long for more, then goes in one packet. Clients
  // send on their room's marks of the server's clock, so a room's samples arrive within about a
  // millisecond and share one datagram to each player.
  int holdMs = 2;
  // Events wait at most this long to ride the next packet of samples (one a room's mark while
  // it streams), so that they take no datagram of their own.
  int eventHoldMs = 50;
  // A peer silent this long is gone (ENet's time-out).
  int peerTimeoutMs = 8000;
  // How long a dropped player's place is kept for it to come back with its token.
  int rejoinWindowMs = 20000;
  double eventsPerSecond = 240;
  double statesPerSecond = 240;
  double requestsPerSecond = 60;
  // Messages over its budgets a peer may send within a second before it is closed.
  int maxOverBudget = 2000;
  // Socket buffers: room for the datagrams of a few ticks from every player, no more, so that an
  // overloaded worker drops samples rather than delivering them late (the system may cap it,
  // net.core.rmem_max).
  int socketBufferBytes = 1 << 20;
};

// Counters the stats line reads from another thread.
struct WorkerStats {
  std::atomic<std::uint64_t> messagesIn{0};
  std::atomic<std::uint64_t> messagesOut{0};
  std::atomic<std::uint64_t> bytesIn{0};
  std::atomic<std::uint64_t> bytesOut{0};
  std::atomic<int> players{0};
  std::atomic<int> rooms{0};
  std::atomic<double> cpuSeconds{0.0};
};

class RoomWorker {
 public:
  RoomWorker(int index, WorkerSettings settings, RoomDirectory& directory, JsonLog& log);
  ~RoomWorker();
  RoomWorker(const RoomWorker&) = delete;
  RoomWorker& operator=(const RoomWorker&) = delete;

  // Binds the host; false (with a log line) when the address cannot be had.
  bool Bind();
  // The port the host is bound to (the chosen one when asked for port 0).
  std::uint16_t port() const { return port_; }
  void Start();
  void Stop();
  const WorkerStats& stats() const { return stats_; }

 private:
  struct Peer {
    ENetPeer* enet = nullptr;
    std::string address;
    int client = 0;
    bool closing = false;
    bool said_bye = false;
    RateBucket eventBudget;
    RateBucket stateBudget;
    RateBucket requestBudget;
    int overBudget = 0;
    double overBudgetSince = 0.0;
    // Sent before anything the rooms have for the peer this tick.
    std::vector<ServerMessage> first;
    // State samples due to the peer, already encoded (a sample is encoded once for its room),
    // one after another, and where each ends.
    std::vector<std::uint8_t> dueStates;
    std::vector<std::size_t> dueStateEnds;
    // When the oldest message due to the peer came, and the oldest event; below 0 for none.
    double dueSince = -1.0;
    double eventSince = -1.0;
    std::uint64_t serial = 0;
  };

  void run();
  // Sleeps until `until` (seconds on the worker's clock), or until a datagram comes when
  // `orDatagram`.
  void waitUntil(double until, bool orDatagram);
  void service();
  void dispatch(ENetEvent& event);
  void onConnect(ENetPeer* peer);
  void onReceive(ENetPeer* peer, const ENetPacket& packet);
  void onDisconnect(ENetPeer* peer);
  void handle(Peer& peer, wire::ClientMessage& message);
  bool withinBudget(Peer& peer, const wire::ClientMessage& message);
  void relayState(int client, const wire::req::SendState& state);
  // Logs the reason and closes the peer; its player does not keep its place.
  void close(Peer& peer, const std::string& reason);
  // Something is due to the peer: its packet goes once the hold is over (the event hold for an
  // event), or with the next packet that goes before.
  void due(Peer& peer, double t, bool event = false);
  // Sends the packets whose hold is over.
  void flushDue();
  void flushPeer(Peer& peer);
  // The peer is gone for good.
  void forget(ENetPeer* enet);
  void expireHeldPlaces();
  void publish();
  double now() const;

  int index_;
  WorkerSettings settings_;
  RoomDirectory& directory_;
  JsonLog& log_;
  ENetHost* host_ = nullptr;
  std::uint16_t port_ = 0;
  std::unique_ptr<LocalRoomHub> hub_;
  std::map<ENetPeer*, std::unique_ptr<Peer>> peers_;
  std::unordered_map<int, Peer*> peerOfClient_;
  std::vector<std::uint8_t> scratch_;
  // Peers with something due, by serial, oldest first; an entry whose peer went or has been
  // sent to since is passed over.
  std::deque<std::pair<std::uint64_t, double>> dueQueue_;
  std::deque<std::pair<std::uint64_t, double>> eventQueue_;
  std::unordered_map<std::uint64_t, Peer*> peerOfSerial_;
  std::uint64_t nextSerial_ = 1;
  // Reused for every packet.
  std::vector<ServerMessage> taken_;
  wire::PacketWriter writer_;
  // Players whose connection dropped, by client, with the time their place is given up.
  std::map<int, double> held_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  WorkerStats stats_;
  double nextPublish_ = 0.0;
};

}  // namespace cw::rooms

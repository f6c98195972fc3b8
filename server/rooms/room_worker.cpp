#include "room_worker.hpp"

#include <poll.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <chrono>

#include "platform/log.hpp"
#include "platform/net/enet_peer_setup.hpp"

namespace cw::rooms {
namespace {

// Unreliable packets stay below a typical path MTU, so one lost fragment never loses a batch.
constexpr std::size_t MAX_UNRELIABLE_PACKET = 1200;
constexpr double PUBLISH_INTERVAL = 1.0;
// ENet's own timers (resends, pings, time-outs) are served at least this often.
constexpr double HOUSEKEEPING_INTERVAL = 0.005;
// A hold that ends this close to now counts as over: waking for a few microseconds costs more.
constexpr double HOLD_SLACK = 0.0002;

std::string addressOf(const ENetPeer* peer) {
  char host[64] = "?";
  enet_address_get_host_ip(&peer->address, host, sizeof host);
  return std::string(host) + ":" + std::to_string(peer->address.port);
}

double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

bool unreliable(const ServerMessage& m) {
  if (std::holds_alternative<msg::StateReceived>(m)) return true;
  if (const auto* e = std::get_if<msg::EventReceived>(&m)) return !e->reliable;
  return false;
}

}  // namespace

RoomWorker::RoomWorker(int index, WorkerSettings settings, RoomDirectory& directory, JsonLog& log)
    : index_(index), settings_(std::move(settings)), directory_(directory), log_(log) {
  const auto start = std::chrono::steady_clock::now();
  LocalRoomHub::Settings hub;
  hub.gameVersion = settings_.gameVersion;
  hub.clock = [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  // Whatever the server sent a peer whose connection broke is lost until the break is noticed;
  // a rejoin before then gets it again.
  hub.replaySeconds = 2.0 * settings_.peerTimeoutMs / 1000.0 + 2.0;
  hub.onMessage = [this](int client, const ServerMessage& message) {
    auto it = peerOfClient_.find(client);
    if (it == peerOfClient_.end()) return;
    due(*it->second, now(), std::holds_alternative<msg::EventReceived>(message));
  };
  hub_ = std::make_unique<LocalRoomHub>(hub);
}

RoomWorker::~RoomWorker() {
  Stop();
  if (host_) enet_host_destroy(host_);
}

double RoomWorker::now() const { return hub_->serverTime(); }

bool RoomWorker::Bind() {
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, settings_.host.c_str()) != 0) {
    log_.Error("bind_failed", {{"worker", index_}, {"error", "not an IPv4 address: " + settings_.host}});
    return false;
  }
  address.port = settings_.port;
  host_ = enet_host_create(&address, static_cast<std::size_t>(settings_.maxPeers), wire::CHANNEL_COUNT, 0, 0);
  if (!host_) {
    log_.Error("bind_failed", {{"worker", index_},
                               {"error", "cannot listen on " + settings_.host + ":" + std::to_string(settings_.port)}});
    return false;
  }
  // A datagram that claims more than this is not even assembled.
  host_->maximumPacketSize = 64 * 1024;
  // Thousands of players sending in the same few milliseconds overflow the default buffers.
  enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, settings_.socketBufferBytes);
  enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, settings_.socketBufferBytes);
  ENetAddress bound{};
  if (enet_socket_get_address(host_->socket, &bound) == 0) port_ = bound.port;
  return true;
}

void RoomWorker::Start() {
  thread_ = std::thread([this] { run(); });
}

void RoomWorker::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void RoomWorker::run() {
  const std::string name = "rooms-w" + std::to_string(index_);
  pthread_setname_np(pthread_self(), name.c_str());
  const double pace = settings_.tickMs / 1000.0;
  const double hold = settings_.holdMs / 1000.0;
  double lastRead = -pace;
  double nextHousekeeping = now();
  while (!stop_) {
    double wake = nextHousekeeping;
    if (!dueQueue_.empty()) wake = std::min(wake, dueQueue_.front().second + hold);
    if (!eventQueue_.empty()) wake = std::min(wake, eventQueue_.front().second + settings_.eventHoldMs / 1000.0);
    // Under load datagrams are always waiting: they are read once a pace, in a batch.
    const double readFrom = lastRead + pace;
    if (readFrom > now()) waitUntil(std::min(readFrom, wake), false);
    if (now() >= readFrom) {
      waitUntil(wake, true);
      service();
      lastRead = now();
    }
    flushDue();
    if (now() >= nextHousekeeping) {
      nextHousekeeping = now() + HOUSEKEEPING_INTERVAL;
      expireHeldPlaces();
      if (now() >= nextPublish_) {
        nextPublish_ = now() + PUBLISH_INTERVAL;
        publish();
      }
      stats_.cpuSeconds.store(threadCpuSeconds(), std::memory_order_relaxed);
    }
  }
  // Tell everyone the server goes away, so clients need not wait for their time-out, nor try to
  // come back.
  wire::PacketWriter goodbye;
  goodbye.Add(ServerMessage(msg::Disconnected{DisconnectCause::ConnectionLost, "the room server stopped"}));
  for (auto& [enet, peer] : peers_) {
    enet_peer_send(enet, wire::CHANNEL_RELIABLE,
                   enet_packet_create(goodbye.bytes().data(), goodbye.size(), ENET_PACKET_FLAG_RELIABLE));
  }
  // Each peer's goodbye goes before its disconnect; a short wait lets them arrive.
  for (auto& [enet, peer] : peers_) enet_peer_disconnect_later(enet, wire::DISCONNECT_FINAL);
  const double until = now() + 0.3;
  ENetEvent event;
  while (!peers_.empty() && now() < until) {
    if (enet_host_service(host_, &event, 5) > 0 && event.type == ENET_EVENT_TYPE_DISCONNECT) forget(event.peer);
  }
  for (auto& [enet, peer] : peers_) enet_peer_disconnect_now(enet, wire::DISCONNECT_FINAL);
  enet_host_flush(host_);
}

void RoomWorker::waitUntil(double until, bool orDatagram) {
  const double seconds = until - now();
  if (seconds <= 0.0) return;
  timespec span{};
  span.tv_sec = static_cast<time_t>(seconds);
  span.tv_nsec = static_cast<long>((seconds - static_cast<double>(span.tv_sec)) * 1e9);
  pollfd socket{static_cast<int>(host_->socket), orDatagram ? static_cast<short>(POLLIN) : static_cast<short>(0), 0};
  ppoll(&socket, 1, &span, nullptr);
}

void RoomWorker::service() {
  // A call reads the datagrams waiting, up to ENet's batch, and the events it made are then
  // taken without another pass over the peers. Calls go on while datagrams wait, so that a
  // backlog (thousands of players connecting at once) never outgrows the socket's buffer; an
  // empty call would cost ENet two passes over every peer, asking the socket costs one call.
  ENetEvent event;
  while (enet_host_service(host_, &event, 0) > 0) {
    do {
      dispatch(event);
    } while (enet_host_check_events(host_, &event) > 0);
    pollfd socket{static_cast<int>(host_->socket), POLLIN, 0};
    if (poll(&socket, 1, 0) <= 0) break;
  }
}

void RoomWorker::dispatch(ENetEvent& event) {
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
      onConnect(event.peer);
      break;
    case ENET_EVENT_TYPE_RECEIVE:
      onReceive(event.peer, *event.packet);
      enet_packet_destroy(event.packet);
      break;
    case ENET_EVENT_TYPE_DISCONNECT:
      onDisconnect(event.peer);
      break;
    case ENET_EVENT_TYPE_NONE:
      break;
  }
}

void RoomWorker::onConnect(ENetPeer* enet) {
  enet_peer_timeout(enet, 0, static_cast<enet_uint32>(settings_.peerTimeoutMs / 2),
                    static_cast<enet_uint32>(settings_.peerTimeoutMs));
  KeepEverySample(enet);
  auto peer = std::unique_ptr<Peer>(new Peer{enet, addressOf(enet), 0, false, false,
                                             RateBucket(settings_.eventsPerSecond, settings_.eventsPerSecond * 2),
                                             RateBucket(settings_.statesPerSecond, settings_.statesPerSecond * 2),
                                             RateBucket(settings_.requestsPerSecond, settings_.requestsPerSecond * 2),
                                             0,
                                             0.0,
                                             {},
                                             {},
                                             {},
                                             -1.0,
                                             -1.0,
                                             nextSerial_++});
  enet->data = peer.get();
  peerOfSerial_[peer->serial] = peer.get();
  peers_[enet] = std::move(peer);
}

void RoomWorker::onReceive(ENetPeer* enet, const ENetPacket& packet) {
  // The peer's own pointer, not a search among thousands: set on connect, cleared when it goes.
  auto* known = static_cast<Peer*>(enet->data);
  if (!known || known->closing) return;
  Peer& peer = *known;
  stats_.bytesIn.fetch_add(packet.dataLength, std::memory_order_relaxed);
  auto messages = wire::DecodeClientPacket({packet.data, packet.dataLength});
  if (!messages) return close(peer, messages.error());
  for (wire::ClientMessage& message : *messages) {
    if (peer.closing) return;
    stats_.messagesIn.fetch_add(1, std::memory_order_relaxed);
    if (!withinBudget(peer, message)) continue;
    handle(peer, message);
  }
}

bool RoomWorker::withinBudget(Peer& peer, const wire::ClientMessage& message) {
  const double t = now();
  bool ok = true;
  if (std::holds_alternative<wire::req::RaiseEvent>(message)) {
    ok = peer.eventBudget.Take(t);
  } else if (std::holds_alternative<wire::req::SendState>(message)) {
    ok = peer.stateBudget.Take(t);
  } else {
    ok = peer.requestBudget.Take(t);
  }
  if (ok) return true;
  // Counted over one-second windows: a peer that keeps flooding is closed, one that bursts is not.
  if (t - peer.overBudgetSince >= 1.0) {
    peer.overBudgetSince = t;
    peer.overBudget = 0;
  }
  if (peer.overBudget++ == 0) {
    log_.Warn("rate_limited", {{"worker", index_}, {"peer", peer.address}, {"kind", wire::KindName(message)}});
  }
  if (peer.overBudget > settings_.maxOverBudget) close(peer, "went on far over its message budget");
  return false;
}

void RoomWorker::handle(Peer& peer, wire::ClientMessage& message) {
  using namespace wire::req;
  LocalRoomHub& hub = *hub_;
  if (peer.client == 0) {
    if (auto* hello = std::get_if<Hello>(&message)) {
      peer.client = hub.Attach();
      peerOfClient_[peer.client] = &peer;
      ConnectSettings settings;
      settings.nickname = hello->nickname;
      settings.gameVersion = hello->gameVersion;
      settings.allowMasterKick = hello->allowMasterKick;
      hub.Connect(peer.client, settings);
      return;
    }
    if (auto* rejoin = std::get_if<Rejoin>(&message)) {
      const int client = hub.ClientOfToken(rejoin->token);
      if (client != 0 && !hub.suspended(client)) {
        // The client saw its connection die before this side did: the old one is dead, take it over.
        if (auto old = peerOfClient_.find(client); old != peerOfClient_.end()) {
          Peer* stale = old->second;
          peerOfClient_.erase(old);
          stale->client = 0;
          stale->closing = true;
          enet_peer_disconnect_now(stale->enet, wire::DISCONNECT_FINAL);
          forget(stale->enet);
        }
        hub.Suspend(client);
      }
      if (client == 0 || !hub.suspended(client) || rejoin->gameVersion != settings_.gameVersion) {
        peer.first.push_back(msg::Disconnected{DisconnectCause::Refused, "the place in the room was given up"});
        log_.Info("rejoin_refused", {{"worker", index_}, {"peer", peer.address}});
        peer.closing = true;
        due(peer, now());
        return;
      }
      // The Connected goes first, before the room and the events the client missed.
      peer.first.push_back(msg::Connected{now()});
      due(peer, now());
      if (!hub.Resume(client, rejoin->lastEvent)) {
        peer.first.clear();
        peer.first.push_back(msg::Disconnected{DisconnectCause::Refused, "the room went on too far meanwhile"});
        log_.Info("rejoin_refused", {{"worker", index_}, {"peer", peer.address}, {"reason", "missed events not kept"}});
        held_.erase(client);
        hub.Detach(client);
        peer.closing = true;
        return;
      }
      held_.erase(client);
      peer.client = client;
      peerOfClient_[client] = &peer;
      log_.Info("rejoined", {{"worker", index_}, {"peer", peer.address}});
      return;
    }
    return close(peer, std::string("expected hello, got ") + wire::KindName(message));
  }
  const int c = peer.client;
  std::visit(
      [&](auto& m) {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, Hello> || std::is_same_v<T, Rejoin>) {
          close(peer, "a second hello");
        } else if constexpr (std::is_same_v<T, Bye>) {
          peer.said_bye = true;
          hub.Disconnect(c);
        } else if constexpr (std::is_same_v<T, SetNickname>) {
          hub.SetNickname(c, m.nickname);
        } else if constexpr (std::is_same_v<T, JoinLobby>) {
          hub.JoinLobby(c, m.lobby);
        } else if constexpr (std::is_same_v<T, LeaveLobby>) {
          hub.LeaveLobby(c);
        } else if constexpr (std::is_same_v<T, CreateRoom>) {
          hub.CreateRoom(c, m.name, m.options);
        } else if constexpr (std::is_same_v<T, JoinRoom>) {
          hub.JoinRoom(c, m.name, m.password);
        } else if constexpr (std::is_same_v<T, JoinRandom>) {
          hub.JoinRandomRoom(c, m.expected);
        } else if constexpr (std::is_same_v<T, LeaveRoom>) {
          hub.LeaveRoom(c);
        } else if constexpr (std::is_same_v<T, SetPlayerProperties>) {
          hub.SetPlayerProperties(c, m.changed);
        } else if constexpr (std::is_same_v<T, SetRoomProperties>) {
          hub.SetRoomProperties(c, m.changed);
        } else if constexpr (std::is_same_v<T, SetRoomOpen>) {
          hub.SetRoomOpen(c, m.open);
        } else if constexpr (std::is_same_v<T, SetRoomListed>) {
          hub.SetRoomListed(c, m.listed);
        } else if constexpr (std::is_same_v<T, Kick>) {
          hub.KickPlayer(c, m.actor);
        } else if constexpr (std::is_same_v<T, LoadScene>) {
          hub.LoadScene(c, m.scene);
        } else if constexpr (std::is_same_v<T, RaiseEvent>) {
          hub.RaiseEvent(c, m.code, m.value, m.options);
        } else if constexpr (std::is_same_v<T, CreateObject>) {
          hub.CreateObject(c, m.object.templateName, m.object.position, m.object.rotation, m.roomObject,
                           m.object.viewId);
        } else if constexpr (std::is_same_v<T, DestroyObject>) {
          hub.DestroyObject(c, m.viewId);
        } else if constexpr (std::is_same_v<T, SendState>) {
          relayState(c, m);
        }
      },
      message);
}

void RoomWorker::relayState(int client, const wire::req::SendState& state) {
  // The hot path: a sample is checked and encoded once, then copied to each other player of the
  // room; a sample racing its object's removal or a master switch is dropped, as in the room logic.
  const LocalRoom* room = hub_->StateRoom(client, state.viewId);
  if (!room) return;
  scratch_.clear();
  wire::EncodeState(state.viewId, state.values, scratch_);
  const double t = now();
  for (const int other : room->clientList()) {
    if (other == client) continue;
    auto it = peerOfClient_.find(other);
    if (it == peerOfClient_.end()) continue;
    Peer& to = *it->second;
    to.dueStates.insert(to.dueStates.end(), scratch_.begin(), scratch_.end());
    to.dueStateEnds.push_back(to.dueStates.size());
    due(to, t);
    stats_.messagesOut.fetch_add(1, std::memory_order_relaxed);
  }
}

void RoomWorker::close(Peer& peer, const std::string& reason) {
  if (peer.closing) return;
  log_.Warn("peer_closed", {{"worker", index_}, {"peer", peer.address}, {"reason", reason}});
  peer.closing = true;
  peer.first.clear();
  if (peer.client != 0) {
    hub_->Detach(peer.client);
    peerOfClient_.erase(peer.client);
    peer.client = 0;
  }
  enet_peer_disconnect(peer.enet, wire::DISCONNECT_FINAL);
}

void RoomWorker::onDisconnect(ENetPeer* enet) {
  auto it = peers_.find(enet);
  if (it == peers_.end()) return;
  Peer& peer = *it->second;
  if (peer.client != 0) {
    peerOfClient_.erase(peer.client);
    if (!peer.said_bye && settings_.rejoinWindowMs > 0 && hub_->isInRoom(peer.client)) {
      // The room hears nothing yet: the player may come back with its token.
      hub_->Suspend(peer.client);
      held_[peer.client] = now() + settings_.rejoinWindowMs / 1000.0;
      log_.Info("connection_dropped", {{"worker", index_}, {"peer", peer.address}, {"held_ms", settings_.rejoinWindowMs}});
    } else {
      hub_->Detach(peer.client);
    }
  }
  forget(enet);
}

void RoomWorker::forget(ENetPeer* enet) {
  auto it = peers_.find(enet);
  if (it == peers_.end()) return;
  enet->data = nullptr;
  peerOfSerial_.erase(it->second->serial);
  peers_.erase(it);
}

void RoomWorker::expireHeldPlaces() {
  const double t = now();
  for (auto it = held_.begin(); it != held_.end();) {
    if (it->second <= t) {
      if (hub_->suspended(it->first)) hub_->Detach(it->first);
      it = held_.erase(it);
    } else {
      ++it;
    }
  }
}

void RoomWorker::due(Peer& peer, double t, bool event) {
  double& since = event ? peer.eventSince : peer.dueSince;
  if (since >= 0.0) return;
  since = t;
  (event ? eventQueue_ : dueQueue_).emplace_back(peer.serial, t);
}

void RoomWorker::flushDue() {
  const double t = now() + HOLD_SLACK;
  bool sent = false;
  // Each queue is in time order; an entry whose peer went or was sent to since is passed over.
  auto flushQueue = [&](std::deque<std::pair<std::uint64_t, double>>& queue, double hold, double Peer::*since) {
    while (!queue.empty() && queue.front().second + hold <= t) {
      const auto [serial, at] = queue.front();
      queue.pop_front();
      auto it = peerOfSerial_.find(serial);
      if (it == peerOfSerial_.end() || it->second->*since != at) continue;
      flushPeer(*it->second);
      sent = true;
    }
  };
  flushQueue(dueQueue_, settings_.holdMs / 1000.0, &Peer::dueSince);
  flushQueue(eventQueue_, settings_.eventHoldMs / 1000.0, &Peer::eventSince);
  if (sent) enet_host_flush(host_);
}

void RoomWorker::flushPeer(Peer& peer) {
  peer.dueSince = -1.0;
  peer.eventSince = -1.0;
  taken_.clear();
  if (peer.client != 0) hub_->TakeMessages(peer.client, taken_);
  if (taken_.empty() && peer.first.empty() && peer.dueStates.empty()) return;
  bool anyReliable = !peer.first.empty();
  bool disconnects = false;
  for (const ServerMessage& m : taken_) {
    if (!unreliable(m)) anyReliable = true;
    if (std::holds_alternative<msg::Disconnected>(m)) disconnects = true;
  }
  // A client sets its idea of the server's clock by the connect answer: stamped as it leaves,
  // not when it was decided, the hold before does not put every client behind.
  const double t = now();
  for (std::vector<ServerMessage>* list : {&peer.first, &taken_}) {
    for (ServerMessage& m : *list) {
      if (auto* connected = std::get_if<msg::Connected>(&m)) connected->serverTime = t;
    }
  }
  wire::PacketWriter& writer = writer_;
  auto sendPacket = [&](bool reliable) {
    if (writer.empty()) return;
    ENetPacket* packet = enet_packet_create(writer.bytes().data(), writer.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    stats_.bytesOut.fetch_add(writer.size(), std::memory_order_relaxed);
    enet_peer_send(peer.enet, reliable ? wire::CHANNEL_RELIABLE : wire::CHANNEL_STATE, packet);
    writer.Clear();
  };
  writer.Clear();
  for (const ServerMessage& m : peer.first) writer.Add(m);
  peer.first.clear();
  for (const ServerMessage& m : taken_) {
    writer.Add(m);
    stats_.messagesOut.fetch_add(1, std::memory_order_relaxed);
    // Everything rides the reliable packet when one is due anyway; samples alone go unreliable.
    if (!anyReliable && writer.size() > MAX_UNRELIABLE_PACKET) sendPacket(false);
  }
  taken_.clear();
  // Samples ride the reliable packet when one is due; alone they go in unreliable packets cut
  // between samples below the size limit.
  std::size_t from = 0;
  for (const std::size_t to : peer.dueStateEnds) {
    const std::span<const std::uint8_t> sample(peer.dueStates.data() + from, to - from);
    if (!anyReliable && !writer.empty() && writer.size() + sample.size() > MAX_UNRELIABLE_PACKET) sendPacket(false);
    writer.AddState(t, sample);
    from = to;
  }
  peer.dueStates.clear();
  peer.dueStateEnds.clear();
  sendPacket(anyReliable);
  if (disconnects || peer.closing) {
    // The refusal or kick reaches the client before the connection closes.
    if (peer.client != 0) {
      hub_->Detach(peer.client);
      peerOfClient_.erase(peer.client);
      peer.client = 0;
    }
    peer.closing = true;
    enet_peer_disconnect_later(peer.enet, wire::DISCONNECT_FINAL);
  }
}

void RoomWorker::publish() {
  std::vector<DirectoryEntry> rooms;
  int players = 0;
  for (const std::string& name : hub_->roomNames()) rooms.push_back(DirectoryEntry{name, index_});
  for (const auto& [enet, peer] : peers_) players += peer->client != 0 ? 1 : 0;
  stats_.players.store(players, std::memory_order_relaxed);
  stats_.rooms.store(static_cast<int>(rooms.size()), std::memory_order_relaxed);
  directory_.Publish(index_, players, std::move(rooms));
}

}  // namespace cw::rooms

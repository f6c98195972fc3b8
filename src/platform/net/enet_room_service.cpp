/*
 * Keeps one ENet connection to a room server and turns its packets into messages for the session.
 * Requests are sent at once under the enet_ lock, while everything the game is to hear goes into
 * held_ and is applied by pump() after the lock is released. phase_ drives it all: Connecting,
 * then Greeting once ENet connects, then Ready once the server answers, with Rejoining for a
 * connection lost inside a room and Idle at the end. State samples can be batched in paced_ and
 * sent at a chosen server time by the pacer, which shares the host and peer and therefore the
 * lock.
 */
#include "platform/net/enet_room_service.hpp"

#include <enet/enet.h>

#include <algorithm>
#include <charconv>
#include <memory>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/net/enet_peer_setup.hpp"
#include "platform/net/network_objects.hpp"
#include "platform/net/room_wire.hpp"

namespace cw {
namespace {

// How often a connect is tried again while the bundled server starts up.
constexpr auto RETRY_INTERVAL = std::chrono::milliseconds(250);
// At one knock per RETRY_INTERVAL this allows about twenty tries: 5000 ms / 250 ms.
constexpr auto EMBEDDED_START_WAIT = std::chrono::seconds(5);
// Reliable events kept for sending again after a rejoin, as many as the server keeps.
constexpr std::size_t MAX_KEPT_EVENTS = 1024;

// Splits at the last colon and needs a host before it and a whole decimal port from 1 to 65535
// after it. "localhost:5000" passes; ":5000", "localhost:", "localhost:0", "localhost:70000" and
// "localhost:50x" fail. The host lookup comes after these checks, so malformed text never reaches
// it.
bool parseAddress(const std::string& text, ENetAddress& out) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  unsigned port = 0;
  const char* begin = text.data() + colon + 1;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(begin, end, port);
  if (ec != std::errc() || stop != end || begin == end || port == 0 || port > 65535) return false;
  const std::string host = text.substr(0, colon);
  if (enet_address_set_host(&out, host.c_str()) != 0) return false;
  out.port = static_cast<enet_uint16>(port);
  return true;
}

void dropped(const char* request, const char* why) {
  Log::Write(std::string("Realtime: ") + request + " dropped, " + why);
}

// A mark nearer than this is as good as now; one further than two send intervals is a clock
// that jumped, and the samples go at once.
constexpr double MIN_PACE_AHEAD = 0.0003;
constexpr double MAX_PACE_AHEAD = 0.1;

}  // namespace

EnetRoomService::EnetRoomService(Engine& engine, EnetRoomSettings settings)
    : RealtimeService(engine), engine_(engine), settings_(std::move(settings)) {
  enet_initialize();
  pumpId_ = engine_.AddServicePump([this](Engine&) { pump(); });
}

// The order matters: the pump and the pacer both call into this object and use the host, so they
// go before it. The goodbye needs a live host and peer, and ENet itself is shut down last.
EnetRoomService::~EnetRoomService() {
  engine_.RemoveServicePump(pumpId_);
  pacer_.reset();
  if (peer_ && phase_ == Phase::Ready) goodbye();
  if (host_) enet_host_destroy(host_);
  embedded_.Stop();
  enet_deinitialize();
}

template <class M>
void EnetRoomService::send(const M& message, bool reliable) {
  if (!peer_) return;
  wire::PacketWriter writer;
  writer.Add(wire::ClientMessage(message));
  sendPacket(writer, reliable);
}

// Needs a live peer_, which both callers check. Reliable messages and state samples use separate
// channels, which ENet orders independently, so a sample doesn't wait behind a lost reliable
// packet.
void EnetRoomService::sendPacket(const wire::PacketWriter& writer, bool reliable) {
  ENetPacket* packet = enet_packet_create(writer.bytes().data(), writer.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  enet_peer_send(peer_, reliable ? wire::CHANNEL_RELIABLE : wire::CHANNEL_STATE, packet);
  // Requests go out at once, not at the next service phase.
  enet_host_flush(host_);
}

// Gate for requests that have no failure message of their own: outside Ready they are logged and
// dropped, not queued.
bool EnetRoomService::ready(const char* request) {
  if (phase_ == Phase::Ready) return true;
  dropped(request, phase_ == Phase::Rejoining ? "the connection is being taken up again" : "not connected");
  return false;
}

// enet_peer_reset tells the far end nothing; a polite exit goes through goodbye() or
// enet_peer_disconnect_now first.
void EnetRoomService::resetPeer() {
  if (peer_) enet_peer_reset(peer_);
  peer_ = nullptr;
}

// Starts one connect and doesn't wait for it; serviceHost() sees the outcome. On failure it has
// already called fail(), so the phase is Idle and the message queued, and callers need do nothing
// more.
bool EnetRoomService::startAttempt() {
  ENetAddress address{};
  if (!parseAddress(settings_.address, address)) {
    fail(DisconnectCause::Refused, "not a room server address: \"" + settings_.address + "\"");
    return false;
  }
  if (!host_) {
    host_ = enet_host_create(nullptr, 1, wire::CHANNEL_COUNT, 0, 0);
    if (!host_) {
      fail(DisconnectCause::ConnectionLost, "no network socket could be opened");
      return false;
    }
  }
  // The host has room for a single peer, so the old one must give up its slot before
  // enet_host_connect can find a free one.
  resetPeer();
  peer_ = enet_host_connect(host_, &address, wire::CHANNEL_COUNT, 0);
  if (!peer_) {
    fail(DisconnectCause::ConnectionLost, "no connection could be started");
    return false;
  }
  const auto timeout = static_cast<enet_uint32>(settings_.peerTimeoutMs);
  // The 0 keeps ENet's default retry limit. With peerTimeoutMs at 10000, an unanswered reliable
  // packet can end the connection after 5 s at the earliest and does so after 10 s.
  enet_peer_timeout(peer_, 0, timeout / 2, timeout);
  enet_host_flush(host_);
  return true;
}

// Ignored unless fully disconnected. Even a connect that fails immediately, for example on a bad
// address, is reported through held_ at the next pump and not from inside this call.
void EnetRoomService::Connect(ConnectSettings settings) {
  const Guard guard(enet_);
  if (state() != ConnectionState::Disconnected || phase_ != Phase::Idle) return;
  session().BeginConnect(settings);
  phase_ = Phase::Connecting;
  // Only the local default is probed briefly: that is where the bundled server may be needed.
  probing_ = settings_.address == LOCAL_ROOM_SERVER_ADDRESS && !settings_.embeddedServer.empty() &&
             !startedEmbeddedServer();
  attemptDeadline_ = Clock::now() + std::chrono::milliseconds(probing_ ? settings_.probeMs : settings_.connectTimeoutMs);
  startAttempt();
}

void EnetRoomService::goodbye() {
  // The bye must arrive before the disconnect, or the server holds the place for a rejoin. A
  // short wait at most: this runs when the player leaves or the game closes.
  send(wire::req::Bye{});
  // Unlike an immediate disconnect, this one waits until the queued packets, the bye among them,
  // have gone out.
  enet_peer_disconnect_later(peer_, 0);
  const auto until = Clock::now() + std::chrono::milliseconds(200);
  ENetEvent event;
  // Services the host in slices of at most 5 ms until the server confirms. Packets that still
  // arrive are freed unread, and after 200 ms the peer is reset without confirmation.
  while (Clock::now() < until) {
    const int got = enet_host_service(host_, &event, 5);
    if (got > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    if (got > 0 && event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == peer_) {
      peer_ = nullptr;
      return;
    }
  }
  enet_peer_reset(peer_);
  peer_ = nullptr;
}

void EnetRoomService::Disconnect() {
  const Guard guard(enet_);
  if (phase_ == Phase::Idle) return;
  if (peer_ && phase_ == Phase::Ready) goodbye();
  // goodbye() leaves peer_ null, so this is for a peer that was still connecting, greeting or
  // rejoining.
  if (peer_) enet_peer_disconnect_now(peer_, 0);
  peer_ = nullptr;
  fail(DisconnectCause::ClientRequest, "");
}

// The common way out to Idle. Clearing the token rules out a later rejoin, and the game learns of
// the end when pump() applies the queued message.
void EnetRoomService::fail(DisconnectCause cause, std::string reason) {
  resetPeer();
  phase_ = Phase::Idle;
  rejoinToken_.clear();
  held_.push_back(msg::Disconnected{cause, std::move(reason)});
}

void EnetRoomService::SimulateConnectionLoss(std::chrono::milliseconds stayAway) {
  const Guard guard(enet_);
  if (phase_ != Phase::Ready) return;
  // The peer vanishes on this side only; the server hears nothing.
  resetPeer();
  onConnectionLost("simulated");
  // Replaces the immediate first attempt that onConnectionLost() has just scheduled. If stayAway
  // is longer than the rejoin window, checkAttempt() gives up before any attempt is made.
  nextAttempt_ = Clock::now() + stayAway;
}

// A rejoin needs a working connection, a token from the joined room and a window above zero;
// otherwise the loss is final. While rejoining, nothing is queued for the game, so to it the room
// simply goes on.
void EnetRoomService::onConnectionLost(const std::string& reason) {
  resetPeer();
  if (phase_ == Phase::Ready && !rejoinToken_.empty() && inRoom() && settings_.rejoinWindowMs > 0) {
    Log::Write("Realtime: connection lost (" + reason + "), taking it up again");
    phase_ = Phase::Rejoining;
    rejoinDeadline_ = Clock::now() + std::chrono::milliseconds(settings_.rejoinWindowMs);
    nextAttempt_ = Clock::now();
    return;
  }
  fail(DisconnectCause::ConnectionLost, reason);
}

void EnetRoomService::startEmbeddedServer() {
  const auto log = settings_.embeddedLog.empty() ? std::filesystem::path("cubeworth-rooms.log") : settings_.embeddedLog;
  auto child = ChildProcess::Start(settings_.embeddedServer, {"--listen", LOCAL_ROOM_SERVER_ADDRESS, "--exit-with-parent"}, log);
  if (!child) {
    Log::Warn("Realtime: " + child.error() + "; no room server to play on");
    return;
  }
  embedded_ = std::move(*child);
  Log::Write("Realtime: started the bundled room server at " + std::string(LOCAL_ROOM_SERVER_ADDRESS));
}

// Handles the deadlines that no ENet event announces. pump() calls it after serviceHost(), so a
// connect that arrived in this frame counts before its time is judged.
void EnetRoomService::checkAttempt() {
  const auto now = Clock::now();
  if (phase_ == Phase::Rejoining) {
    if (now >= rejoinDeadline_) {
      phase_ = Phase::Ready;  // so that fail() runs the ordinary way out
      fail(DisconnectCause::ConnectionLost, "the connection could not be taken up again in time");
      return;
    }
    // One attempt at a time: a new one only when the last has run out.
    if (!peer_ && now >= nextAttempt_) {
      if (startAttempt()) {
        // Each rejoin attempt gets twice the probe time but at least a second: 300 ms gives 1000,
        // 700 ms gives 1400. The next attempt waits for the same moment, even if this one is
        // refused early.
        attemptDeadline_ = now + std::chrono::milliseconds(std::max(1000, settings_.probeMs * 2));
        nextAttempt_ = attemptDeadline_;
      }
    } else if (peer_ && peer_->state != ENET_PEER_STATE_CONNECTED && now >= attemptDeadline_) {
      resetPeer();
    }
    return;
  }
  if ((phase_ != Phase::Connecting && phase_ != Phase::Greeting) || now < attemptDeadline_) return;
  // The brief probe found nobody. Clearing probing_ first means the bundled server is started at
  // most once per Connect; if it starts, the phase stays Connecting with a new deadline, otherwise
  // the connect fails below.
  if (probing_ && phase_ == Phase::Connecting) {
    probing_ = false;
    startEmbeddedServer();
    if (startedEmbeddedServer()) {
      attemptDeadline_ = now + EMBEDDED_START_WAIT;
      nextAttempt_ = now + RETRY_INTERVAL;
      startAttempt();
      return;
    }
  }
  if (peer_) enet_peer_disconnect_now(peer_, 0);
  peer_ = nullptr;
  fail(DisconnectCause::ConnectionLost, "the room server at " + settings_.address + " does not answer");
}

void EnetRoomService::pump() {
  {
    const Guard guard(enet_);
    serviceHost();
    if (phase_ == Phase::Connecting && startedEmbeddedServer() && peer_ &&
        peer_->state != ENET_PEER_STATE_CONNECTED && Clock::now() >= nextAttempt_ &&
        Clock::now() < attemptDeadline_) {
      // The bundled server may not have bound its port yet: knock again.
      nextAttempt_ = Clock::now() + RETRY_INTERVAL;
      startAttempt();
    }
    checkAttempt();
  }
  // The game hears of it unlocked: the pacer need not wait for whatever the game does then.
  while (!held_.empty()) {
    // Taken off the queue before it is applied, because the game's reaction may call back into
    // this service and add to held_. When Apply returns false, the rest waits for the next pump.
    ServerMessage message = std::move(held_.front());
    held_.pop_front();
    if (!session().Apply(message)) break;
  }
}

void EnetRoomService::serviceHost() {
  if (!host_) return;
  ENetEvent event;
  // The zero timeout makes this drain what has arrived without holding up the frame. host_ is
  // tested again each round since handling an event can change the connection.
  while (host_ && enet_host_service(host_, &event, 0) > 0) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        // Events of a peer that has since been replaced are ignored, here and below, though their
        // packets are still freed.
        if (event.peer != peer_) break;
        KeepEverySample(peer_);
        if (phase_ == Phase::Rejoining) {
          // The server gets the last event number seen here so that it can tell what this client
          // missed. The phase stays Rejoining until RoomJoined confirms the place.
          send(wire::req::Rejoin{rejoinToken_, session().settings().gameVersion, lastEventReceived()});
        } else {
          phase_ = Phase::Greeting;
          probing_ = false;
          // The connect itself is done, so waiting for the answer to Hello gets a full time limit
          // of its own.
          attemptDeadline_ = Clock::now() + std::chrono::milliseconds(settings_.connectTimeoutMs);
          const ConnectSettings& s = session().settings();
          send(wire::req::Hello{s.gameVersion, s.nickname, s.allowMasterKick});
        }
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        if (event.peer == peer_) onPacket(event.packet->data, event.packet->dataLength, event.channelID == 0);
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        if (event.peer != peer_) break;
        peer_ = nullptr;
        if (event.data == wire::DISCONNECT_FINAL) {
          // Closed on purpose (its last word may not have made it): no coming back.
          if (phase_ != Phase::Idle) fail(DisconnectCause::ConnectionLost, "the server closed the connection");
          break;
        }
        if (phase_ == Phase::Rejoining) break;  // the next attempt follows
        if (phase_ == Phase::Greeting || phase_ == Phase::Ready) onConnectionLost("the connection timed out");
        break;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }
}

// A packet may hold several messages. Each first updates the phase, token, clock or counters here
// and then joins held_ in arrival order, so the service can be ahead of what the session has
// applied. An unreadable packet ends the connection without a rejoin.
void EnetRoomService::onPacket(const std::uint8_t* data, std::size_t size, bool) {
  auto messages = wire::DecodeServerPacket({data, size}, serverTime());
  if (!messages) {
    Log::Warn("Realtime: a server packet could not be read (" + messages.error() + "); leaving");
    if (peer_) enet_peer_disconnect_now(peer_, 0);
    peer_ = nullptr;
    fail(DisconnectCause::ConnectionLost, "the server sent what this game cannot read");
    return;
  }
  for (ServerMessage& m : *messages) {
    if (auto* connected = std::get_if<msg::Connected>(&m)) {
      // ENet's round-trip figure is still its 500 ms guess here, so the half trip is left out;
      // later stamps move the estimate on.
      clockBase_ = connected->serverTime;
      clockAt_ = Clock::now();
      // Coming back is not a new connection for the game.
      if (phase_ == Phase::Rejoining) continue;
      phase_ = Phase::Ready;
    } else if (auto* gone = std::get_if<msg::Disconnected>(&m)) {
      // The server's last word (a refusal, a kick); the connection closes after it.
      resetPeer();
      phase_ = Phase::Idle;
      rejoinToken_.clear();
      // A refused rejoin reaches a game that believes it is still in the room, so it is told of a
      // lost connection and not of a refused one.
      if (gone->cause == DisconnectCause::Refused && inRoom()) gone->cause = DisconnectCause::ConnectionLost;
      held_.push_back(std::move(m));
      return;
    } else if (auto* joined = std::get_if<msg::RoomJoined>(&m)) {
      rejoinToken_ = joined->rejoinToken;
      if (joined->rejoined) {
        phase_ = Phase::Ready;
        Log::Write("Realtime: back in room " + joined->room.name);
        // Ready must be set by now. If the server reports 40 events received, numbers 41 and up go
        // out again.
        sendAgainAfter(joined->eventsReceived);
      } else {
        // A fresh room starts view serials and event numbers over; events kept for an earlier room
        // must not be sent into this one.
        lastViewSerial_ = 0;
        eventsSent_ = 0;
        keptEvents_.clear();
      }
    } else if (std::holds_alternative<msg::RoomLeft>(m)) {
      // Without a token, a connection lost after leaving the room is final.
      rejoinToken_.clear();
    } else if (auto* event = std::get_if<msg::EventReceived>(&m)) {
      heardClock(event->event.serverTime);
    } else if (auto* state = std::get_if<msg::StateReceived>(&m)) {
      heardClock(state->serverTime);
    }
    held_.push_back(std::move(m));
  }
}

void EnetRoomService::heardClock(double stamp) {
  // A stamp is never later than the server's clock now: the estimate only moves forward to it.
  if (stamp > serverTime()) {
    clockBase_ = stamp;
    clockAt_ = Clock::now();
  }
}

// Runs the last anchor forward on the local clock: a base of 100.0 set 2.5 s ago gives 102.5.
// Before the first Connected message it is 0.
double EnetRoomService::serverTime() const {
  if (clockAt_ == Clock::time_point{}) return 0.0;
  return clockBase_ + std::chrono::duration<double>(Clock::now() - clockAt_).count();
}

void EnetRoomService::SetNickname(std::string nickname) {
  const Guard guard(enet_);
  session().SetNickname(nickname);
  if (phase_ == Phase::Ready) send(wire::req::SetNickname{std::move(nickname)});
}

void EnetRoomService::JoinLobby(std::string lobby) {
  const Guard guard(enet_);
  if (ready("JoinLobby")) send(wire::req::JoinLobby{std::move(lobby)});
}

void EnetRoomService::LeaveLobby() {
  const Guard guard(enet_);
  if (ready("LeaveLobby")) send(wire::req::LeaveLobby{});
}

void EnetRoomService::CreateRoom(std::string name, RoomOptions options) {
  const Guard guard(enet_);
  // A room request outside Ready is answered with RoomFailed at the next pump instead of just a
  // log line, so a game waiting for the outcome gets one. JoinRoom and JoinRandomRoom do the same.
  if (phase_ != Phase::Ready) {
    held_.push_back(msg::RoomFailed{msg::RoomRequest::Create, RoomRefusal::NotReady, "not connected"});
    return;
  }
  send(wire::req::CreateRoom{std::move(name), std::move(options)});
}

void EnetRoomService::JoinRoom(std::string name, std::string password) {
  const Guard guard(enet_);
  if (phase_ != Phase::Ready) {
    held_.push_back(msg::RoomFailed{msg::RoomRequest::Join, RoomRefusal::NotReady, "not connected"});
    return;
  }
  send(wire::req::JoinRoom{std::move(name), std::move(password)});
}

void EnetRoomService::JoinRandomRoom(PropertyTable expected) {
  const Guard guard(enet_);
  if (phase_ != Phase::Ready) {
    held_.push_back(msg::RoomFailed{msg::RoomRequest::JoinRandom, RoomRefusal::NotReady, "not connected"});
    return;
  }
  send(wire::req::JoinRandom{std::move(expected)});
}

void EnetRoomService::LeaveRoom() {
  const Guard guard(enet_);
  if (ready("LeaveRoom")) send(wire::req::LeaveRoom{});
}

void EnetRoomService::SetLocalPlayerProperties(PropertyTable changed) {
  const Guard guard(enet_);
  if (ready("SetLocalPlayerProperties")) send(wire::req::SetPlayerProperties{std::move(changed)});
}

void EnetRoomService::SetRoomProperties(PropertyTable changed) {
  const Guard guard(enet_);
  if (ready("SetRoomProperties")) send(wire::req::SetRoomProperties{std::move(changed)});
}

void EnetRoomService::SetRoomOpen(bool open) {
  const Guard guard(enet_);
  if (ready("SetRoomOpen")) send(wire::req::SetRoomOpen{open});
}

void EnetRoomService::SetRoomListed(bool listed) {
  const Guard guard(enet_);
  if (ready("SetRoomListed")) send(wire::req::SetRoomListed{listed});
}

void EnetRoomService::KickPlayer(int actorNumber) {
  const Guard guard(enet_);
  if (ready("KickPlayer")) send(wire::req::Kick{actorNumber});
}

void EnetRoomService::LoadScene(std::string scene) {
  const Guard guard(enet_);
  if (ready("LoadScene")) send(wire::req::LoadScene{std::move(scene)});
}

// Reliable events raised during a rejoin are numbered and kept, then sent by sendAgainAfter().
// Unreliable ones are dropped then, as they are stale by the time the place is back.
void EnetRoomService::RaiseEvent(std::uint8_t code, NetValue value, EventOptions options) {
  const Guard guard(enet_);
  wire::req::RaiseEvent event{code, options, std::move(value)};
  if (phase_ == Phase::Rejoining && options.reliable && inRoom()) {
    // It goes once the place is taken up again.
    keepSent(event);
    return;
  }
  if (!ready("RaiseEvent")) return;
  if (!inRoom()) return dropped("RaiseEvent", "not in a room");
  if (options.reliable) keepSent(event);
  send(event, options.reliable);
}

// Numbers start at 1 in a fresh room and count reliable events alone, which is what the server's
// count is compared with. The 1025th kept event pushes out the oldest.
void EnetRoomService::keepSent(const wire::req::RaiseEvent& event) {
  keptEvents_.emplace_back(++eventsSent_, event);
  if (keptEvents_.size() > MAX_KEPT_EVENTS) keptEvents_.pop_front();
}

// With 40 received and 43 the oldest kept, 43 - 40 - 1 = 2 events (41 and 42) are gone and get a
// warning. The entries stay in the list after sending, in case the connection breaks again before
// they arrive.
void EnetRoomService::sendAgainAfter(std::uint32_t received) {
  if (!keptEvents_.empty() && keptEvents_.front().first > received + 1) {
    Log::Warn("Realtime: " + std::to_string(keptEvents_.front().first - received - 1) +
              " events sent before the connection broke were lost");
  }
  for (const auto& [number, event] : keptEvents_) {
    if (number > received) send(event, true);
  }
}

std::uint32_t EnetRoomService::lastEventReceived() const {
  // Events already read but not yet delivered count: the session skips them if they come again.
  std::uint32_t last = session().lastEventHeard();
  // If the session has heard 7 while 8 and 9 still wait in held_, the answer is 9.
  for (const ServerMessage& m : held_) {
    if (const auto* e = std::get_if<msg::EventReceived>(&m)) last = std::max(last, e->sequence);
  }
  return last;
}

std::optional<NetObject> EnetRoomService::CreateObject(std::string templateName, glm::vec3 position,
                                                       glm::quat rotation, bool roomObject) {
  const Guard guard(enet_);
  if (phase_ != Phase::Ready || !inRoom()) return std::nullopt;
  if (roomObject && !isMasterClient()) return std::nullopt;
  // Keeps the serial below VIEW_IDS_PER_ACTOR so that an id never runs into the next actor's
  // range. If that were 1000, actor 3 would get 3001 to 3999. Destroying an object doesn't give
  // its serial back.
  if (lastViewSerial_ + 1 >= wire::VIEW_IDS_PER_ACTOR) {
    dropped("CreateObject", "this player has used up its view ids in the room");
    return std::nullopt;
  }
  NetObject object{localActor() * wire::VIEW_IDS_PER_ACTOR + ++lastViewSerial_, std::move(templateName),
                   roomObject ? 0 : localActor(), position, rotation};
  send(wire::req::CreateObject{object, roomObject});
  // Added locally without waiting for the server, so the caller can use the object at once.
  session().AddOwnObject(object);
  return object;
}

void EnetRoomService::DestroyObject(int viewId) {
  const Guard guard(enet_);
  const NetObject* object = FindObject(viewId);
  if (!object || phase_ != Phase::Ready) return;
  // Owner 0 marks a room object, which the master client controls; any other object belongs to the
  // actor that created it.
  const bool controls = object->ownerActor == 0 ? isMasterClient() : object->ownerActor == localActor();
  if (!controls) return dropped("DestroyObject", "not an object this client controls");
  send(wire::req::DestroyObject{viewId});
  session().RemoveOwnObject(viewId);
}

void EnetRoomService::SendState(int viewId, std::vector<NetValue> values) {
  const Guard guard(enet_);
  if (phase_ != Phase::Ready) return;
  // Between SendStatesAt() and its mark, samples collect in one packet; otherwise each goes out at
  // once, unreliably.
  if (pacing_) {
    paced_.Add(wire::ClientMessage(wire::req::SendState{viewId, std::move(values)}));
    return;
  }
  send(wire::req::SendState{viewId, std::move(values)}, false);
}

void EnetRoomService::SendStatesAt(double serverTime) {
  const Guard guard(enet_);
  // Whatever the pacer has not sent yet goes first.
  sendPaced();
  // A mark of 20.040 at server time 20.010 is 30 ms ahead and is paced. Outside the limits pacing_
  // stays false, as sendPaced() just left it, and the following samples go directly.
  const double ahead = serverTime - this->serverTime();
  if (phase_ != Phase::Ready || ahead < MIN_PACE_AHEAD || ahead > MAX_PACE_AHEAD) return;
  pacing_ = true;
  if (!pacer_) pacer_ = std::make_unique<StatePacer>([this] { sendPaced(); });
  // The pacer works on the local clock, so the server mark is converted to now plus the remaining
  // time.
  pacer_->At(Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(ahead)));
}

// Called by the pacer and also by SendStatesAt(), which already holds enet_, so that lock must let
// one thread take it twice. A batch that can't be sent is discarded, because old samples are of no
// use after a rejoin.
void EnetRoomService::sendPaced() {
  const Guard guard(enet_);
  pacing_ = false;
  if (paced_.empty()) return;
  if (peer_ && phase_ == Phase::Ready) sendPacket(paced_, false);
  paced_.Clear();
}

EnetRoomClient InstallEnetRoomService(Engine& engine, EnetRoomSettings settings) {
  auto service = std::make_unique<EnetRoomService>(engine, std::move(settings));
  EnetRoomService& raw = *service;
  engine.SetService<RealtimeService>(std::move(service));
  // NetworkObjects is built on the room service, so that one is installed first. The engine owns
  // both, and the returned references last as long as it keeps them.
  NetworkObjects* objects = engine.SetService<NetworkObjects>(std::make_unique<NetworkObjects>(engine, raw));
  return EnetRoomClient{raw, *objects};
}

}  // namespace cw

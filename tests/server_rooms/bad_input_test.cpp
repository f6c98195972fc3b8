// Hostile or broken peers: each kind of bad packet closes that peer with a logged reason, and
// the server goes on serving the others.
#include <enet/enet.h>
#include <gmock/gmock.h>

#include <thread>

#include "platform/net/room_wire.hpp"
#include "server_rooms/service_fixture.hpp"

namespace cw::test {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// A bare ENet peer that sends whatever bytes a test gives it.
class RawPeer {
 public:
  // Connects as a client: the null address gives the host no listening port, and it holds one
  // peer. enet_host_connect only starts the handshake, which moves forward while the host is
  // serviced, so the constructor blocks in waitFor for up to 2 s. A failed connect does not throw;
  // callers check connected() before they send.
  explicit RawPeer(std::uint16_t port) {
    host_ = enet_host_create(nullptr, 1, wire::CHANNEL_COUNT, 0, 0);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = port;
    peer_ = enet_host_connect(host_, &address, wire::CHANNEL_COUNT, 0);
    connected_ = waitFor(ENET_EVENT_TYPE_CONNECT, 2s);
  }
  ~RawPeer() {
    // After a disconnect event ENet has already reset the peer, so the reset is for a connection
    // still up. It drops the peer without telling the server.
    if (peer_ && !closed_) enet_peer_reset(peer_);
    enet_host_destroy(host_);
  }
  bool connected() const { return connected_; }
  // Each call makes one ENet packet. enet_packet_create copies the bytes, so the caller's buffer
  // may go at once, and the flush puts the packet on the wire without waiting for the next
  // waitFor.
  void Send(const Bytes& bytes, std::uint8_t channel = wire::CHANNEL_RELIABLE) {
    enet_peer_send(peer_, channel, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host_);
  }
  // Encodes with the real PacketWriter, so this overload makes well-formed packets; broken ones go
  // in as Bytes.
  void Send(const wire::ClientMessage& m) {
    wire::PacketWriter w;
    w.Add(m);
    Send(w.bytes());
  }
  // True when the server closed the connection within the time.
  bool ClosedWithin(std::chrono::milliseconds timeout) { return closed_ || waitFor(ENET_EVENT_TYPE_DISCONNECT, timeout); }
  int received = 0;

 private:
  // Services the host in slices of 5 ms until the wanted event comes or the time is up. It returns
  // at the first match and leaves later events queued for the next call. Received packets belong
  // to the caller of enet_host_service, so they are destroyed here.
  bool waitFor(ENetEventType type, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    ENetEvent event;
    while (std::chrono::steady_clock::now() < until) {
      while (enet_host_service(host_, &event, 5) > 0) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
          ++received;
          enet_packet_destroy(event.packet);
        }
        // Noted before the type check, because ENet reports a disconnect once: if it arrives while
        // another event is awaited, ClosedWithin still knows of it.
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) closed_ = true;
        if (event.type == type) return true;
      }
    }
    return false;
  }
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool connected_ = false;
  bool closed_ = false;
};

Bytes header() { return {'C', 'W', wire::PROTOCOL_VERSION}; }

// Lays out the three header bytes, the kind, a 16-bit length with the low byte first, then the
// body. A negative claimedLength means the true size; any other value is written as it is, so the
// head can lie. message(4, {1, 0}, 10) ends in 4, 10, 0, 1, 0: ten bytes claimed, two present.
Bytes message(std::uint8_t kind, const Bytes& body, int claimedLength = -1) {
  Bytes b = header();
  const int length = claimedLength < 0 ? static_cast<int>(body.size()) : claimedLength;
  b.push_back(kind);
  b.push_back(static_cast<std::uint8_t>(length));
  b.push_back(static_cast<std::uint8_t>(length >> 8));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// The writer's output starts with 3 header bytes, 1 kind byte and 2 length bytes. Those 6 are cut
// off, because message() puts its own in front of the body.
Bytes helloBody() {
  wire::PacketWriter w;
  w.Add(wire::ClientMessage(wire::req::Hello{"1", "raw", true}));
  return Bytes(w.bytes().begin() + 6, w.bytes().end());
}

// The name is also the test's suffix, so it must be a valid gtest name, and the test compares it
// to decide whether to say hello first. The reason may be just the start of the logged text.
struct BadCase {
  const char* name;
  Bytes packet;
  const char* reason;
};

class BadInput : public ServiceTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadInput, ClosesThePeerWithTheReasonInTheLog) {
  Begin(Backend::Server);
  NetPlayerUnderTest& ann = connected("ann");
  // Ann's room exists before the bad packet, so Bob's join at the end shows that both the server
  // and the room outlived it.
  createRoom(ann, "still here");
  RawPeer raw(server_->port());
  ASSERT_TRUE(raw.connected());
  // Also after a good hello, so the rules hold at every point of a session.
  if (std::string(GetParam().name) != "RequestBeforeHello") raw.Send(message(0, helloBody()));
  raw.Send(GetParam().packet);
  EXPECT_TRUE(raw.ClosedWithin(2s));
  // The searched text has no closing quote after the reason, so the log may go on with details
  // after it.
  EXPECT_TRUE(server_->WaitForLog(std::string("\"reason\":\"") + GetParam().reason)) << server_->log();
  EXPECT_THAT(server_->log(), ::testing::HasSubstr("\"event\":\"peer_closed\""));

  NetPlayerUnderTest& bob = connected("bob");
  joinRoom(bob, "still here");
  EXPECT_TRUE(bob.net().inRoom()) << "the server serves the others as before";
}

// The filler does not start with the protocol's header bytes. The 20000-byte case still expects
// the size as its reason, so size has to be judged before the header.
Bytes big(std::size_t n) { return Bytes(n, 7); }

// Each packet breaks one rule and is otherwise good enough to reach that check. TextPastMessage
// announces a text of 10 bytes and carries 1; TooManyKeys announces 255 keys (0xff, 0) against a
// limit of 64; MessageOver4KiB is one byte over 4096.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    ::testing::Values(
        BadCase{"NotOurProtocol", {'x', 'y', 'z', 1}, "not a room protocol packet"},
        BadCase{"ShorterThanHeader", {'C'}, "packet shorter than its header"},
        BadCase{"OtherProtocolVersion", {'C', 'W', 9}, "protocol version 9 is not spoken here"},
        BadCase{"UnknownKind", message(200, {}), "unknown message kind 200"},
        BadCase{"HeadCutOff", [] { Bytes b = header(); b.push_back(4); return b; }(), "message head cut off"},
        BadCase{"BodyPastPacket", message(4, {1, 0}, 10), "message body runs past the packet"},
        BadCase{"TextPastMessage", message(4, {10, 0, 'a'}), "a text runs past the message"},
        BadCase{"LeftoverBytes", message(5, {1}), "message has bytes left over"},
        BadCase{"BadFlag", message(12, {7}), "a flag is neither 0 nor 1"},
        BadCase{"UnknownValueType", message(16, {44, 0, 1, 99}), "unknown value type"},
        BadCase{"UnknownTarget", message(16, {44, 9, 1, 0, 1}), "unknown event target"},
        BadCase{"TooManyKeys", message(10, {0xff, 0}), "a property table holds more than 64 keys"},
        BadCase{"MessageOver4KiB", message(4, big(4097)), "message of 4097 bytes is over the limit"},
        BadCase{"PacketOverLimit", big(20000), "packet of 20000 bytes is over the limit"},
        BadCase{"RequestBeforeHello", message(4, {0, 0}), "expected hello, got join_lobby"},
        BadCase{"SecondHello", message(0, helloBody()), "a second hello"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServiceTest, APeerOverItsEventBudgetIsHeldBackThenClosed) {
  Begin(Backend::Server, {"--events-per-second", "20", "--max-over-budget", "300"});
  NetPlayerUnderTest& ann = connected("ann");
  createRoom(ann, "flood");
  RawPeer raw(server_->port());
  ASSERT_TRUE(raw.connected());
  raw.Send(message(0, helloBody()));
  raw.Send(wire::req::JoinRoom{"flood", ""});
  // Waits until Ann's own view lists both players, so that the join's notes are in before
  // clearNotes and do not count as events below.
  ASSERT_TRUE(waitFor([&] { return ann.net().room() && ann.net().room()->players.size() == 2; }));
  clearNotes();
  // At 20 events a second a burst of 40 may pass, and the budget refills a little while the test
  // sends and settles, hence 40 to 59 arrivals. The 160 or so left over stay under the 300 at
  // which the server closes the peer.
  for (int i = 0; i < 200; ++i) raw.Send(wire::req::RaiseEvent{1, {}, std::int32_t{i}});
  settle();
  const std::size_t through = ann.take().size();
  EXPECT_GE(through, 40u) << "a burst of twice the rate passes";
  EXPECT_LT(through, 60u);
  EXPECT_TRUE(server_->WaitForLog("\"event\":\"rate_limited\""));
  EXPECT_FALSE(raw.ClosedWithin(50ms)) << "held back, not yet closed";

  // These come on top of what is still held back, which takes the peer well past 300.
  for (int i = 0; i < 400; ++i) raw.Send(wire::req::RaiseEvent{1, {}, std::int32_t{i}});
  EXPECT_TRUE(raw.ClosedWithin(2s));
  EXPECT_TRUE(server_->WaitForLog("went on far over its message budget"));
  settle();
  EXPECT_THAT(ann.take(), ::testing::Contains("left raw (I am master)"));
}

}  // namespace
}  // namespace cw::test

#pragma once
// The room server's wire format, shared by the server (server/rooms/) and the game's client.
// docs/protocol.md describes the same bytes for people.
//
// A packet is a header, 'C' 'W' and the protocol version, followed by messages, each a kind
// byte, a little-endian 16-bit body length and the body. Client messages are at most
// MAX_CLIENT_MESSAGE bytes; a packet that breaks any rule is refused as a whole.
//
// A state sample (send_state, states) is packed, since it is most of the traffic: a count, the
// values' types four bits each, a bit field, then the values without tags:
//
//   send_state = viewId:varint sample
//   states     = time:u32 (viewId:varint sample)+
//   sample     = count:u8 types[(count + 1) / 2] bits[(bit count + 7) / 8] payload*
//
// A varint is the 32-bit pattern seven bits a byte, low bits first, the top bit set on every
// byte but the last, in its shortest form (a view id such as 3001 takes two bytes).
// Types go low nibble first (an odd count leaves the last high nibble 0). The bit field takes, in
// value order, one bit per bool (1 true) and one per float component (a float, each of a vec3's
// x y z, each of a quat's w x y z): 1 when the component is zero, and then one more bit, 1 when
// it is -0. Bits fill each byte from bit 0; unused bits are 0. Payloads are those of `value`
// below, without the bools and the zero components, which the bits give exactly; a zero written
// in full is refused, so a sample has one encoding. A character's yaw-only rotation costs two
// floats this way.
//
// The server sends samples in `states` messages, one per packet as a rule: the time they carry
// is the server's clock in whole milliseconds, its low 32 bits; the reader takes the time with
// those bits nearest to its own idea of the server's clock.
//
// Version 3: the bit field with zero components left out; samples batched in `states` under a
// 32-bit millisecond time (version 2 had one message per sample and a 64-bit clock message).
// Version 2: packed state samples; numbered reliable events, the last one heard in the rejoin
// request and the count of events taken from the client in the rejoin answer.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/net/realtime_messages.hpp"
#include "platform/result.hpp"

namespace cw::wire {

inline constexpr std::uint8_t PROTOCOL_VERSION = 3;
inline constexpr std::size_t HEADER_SIZE = 3;
inline constexpr std::size_t MESSAGE_HEAD_SIZE = 3;
// A client message body above this is refused and its peer closed.
inline constexpr std::size_t MAX_CLIENT_MESSAGE = 4096;
// A client packet carries at most this many messages.
inline constexpr std::size_t MAX_CLIENT_MESSAGES_PER_PACKET = 64;
inline constexpr std::size_t MAX_CLIENT_PACKET = HEADER_SIZE + 4 * (MESSAGE_HEAD_SIZE + MAX_CLIENT_MESSAGE);
inline constexpr std::size_t MAX_STRING = 1024;
inline constexpr std::size_t MAX_TABLE_ENTRIES = 64;
inline constexpr std::size_t MAX_ARRAY = 512;
inline constexpr std::size_t MAX_STATE_VALUES = 64;
// Actor numbers own view ids actor * VIEW_IDS_PER_ACTOR + 1 and up, so a client names its
// objects itself without asking the server.
inline constexpr int VIEW_IDS_PER_ACTOR = 1000;

// ENet channels.
inline constexpr std::uint8_t CHANNEL_RELIABLE = 0;
inline constexpr std::uint8_t CHANNEL_STATE = 1;
inline constexpr std::size_t CHANNEL_COUNT = 2;
// The data of an ENet disconnect the server sends when it closes a connection on purpose: the
// client must not try to come back. A time-out carries 0.
inline constexpr std::uint32_t DISCONNECT_FINAL = 1;

namespace req {
struct Hello {
  std::string gameVersion;
  std::string nickname;
  bool allowMasterKick = true;
};
// Back into the room the token was given for, after the connection dropped.
struct Rejoin {
  std::string token;
  std::string gameVersion;
  // The sequence number of the last reliable event the client heard in the room.
  std::uint32_t lastEvent = 0;
};
// A clean goodbye: the player's place is not held.
struct Bye {};
struct SetNickname {
  std::string nickname;
};
struct JoinLobby {
  std::string lobby;
};
struct LeaveLobby {};
struct CreateRoom {
  std::string name;
  RoomOptions options;
};
struct JoinRoom {
  std::string name;
  std::string password;
};
struct JoinRandom {
  PropertyTable expected;
};
struct LeaveRoom {};
struct SetPlayerProperties {
  PropertyTable changed;
};
struct SetRoomProperties {
  PropertyTable changed;
};
struct SetRoomOpen {
  bool open = true;
};
struct SetRoomListed {
  bool listed = true;
};
struct Kick {
  std::int32_t actor = 0;
};
struct LoadScene {
  std::string scene;
};
struct RaiseEvent {
  std::uint8_t code = 0;
  EventOptions options;
  NetValue value;
};
struct CreateObject {
  NetObject object;
  bool roomObject = false;
};
struct DestroyObject {
  std::int32_t viewId = 0;
};
struct SendState {
  std::int32_t viewId = 0;
  std::vector<NetValue> values;
};
}  // namespace req

using ClientMessage =
    std::variant<req::Hello, req::Rejoin, req::Bye, req::SetNickname, req::JoinLobby, req::LeaveLobby,
                 req::CreateRoom, req::JoinRoom, req::JoinRandom, req::LeaveRoom, req::SetPlayerProperties,
                 req::SetRoomProperties, req::SetRoomOpen, req::SetRoomListed, req::Kick, req::LoadScene,
                 req::RaiseEvent, req::CreateObject, req::DestroyObject, req::SendState>;

// Appends messages to a packet; the header is written on the first one.
class PacketWriter {
 public:
  void Add(const ClientMessage& message);
  void Add(const ServerMessage& message);
  // One state sample encoded once for many packets (EncodeState), at the server time given. It
  // joins the packet's last message when that is a states message of the same millisecond with
  // room left.
  void AddState(double serverTime, std::span<const std::uint8_t> encoded);
  bool empty() const { return bytes_.empty(); }
  std::size_t size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::vector<std::uint8_t> Take();
  // Empty again, keeping its storage for the next packet.
  void Clear();

 private:
  void begin(std::uint8_t kind);
  void end();
  std::vector<std::uint8_t> bytes_;
  std::size_t bodyAt_ = 0;
  // The states message samples of the same millisecond join, while it is the last message.
  bool statesOpen_ = false;
  std::uint32_t statesStamp_ = 0;
  std::vector<std::uint8_t> scratch_;
};

// Appends one sample as a states message carries it: the view id and the packed sample.
void EncodeState(int viewId, const std::vector<NetValue>& values, std::vector<std::uint8_t>& out);

// The server's clock as a states message carries it, and back: of the times with those low 32
// bits of milliseconds (never below 0), the one nearest to `near`.
std::uint32_t ClockStamp(double serverTime);
double ClockFromStamp(std::uint32_t stamp, double near);

// Every message of a packet, or the first rule it breaks. `clockNear` is the reader's idea of
// the server's clock, to place the states' 32-bit times.
Result<std::vector<ClientMessage>> DecodeClientPacket(std::span<const std::uint8_t> packet);
Result<std::vector<ServerMessage>> DecodeServerPacket(std::span<const std::uint8_t> packet, double clockNear = 0.0);

// The kind name of a message, for log lines.
const char* KindName(const ClientMessage& message);

}  // namespace cw::wire

// The room wire format: every message reads back as it was written, and the bytes are the
// little-endian layout the protocol document gives.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "platform/net/room_wire.hpp"

namespace cw::wire {
namespace {

// Decodes a packet and encodes the result again, then compares bytes, so the message types need no
// equality of their own. A field that the encoder leaves out would go unnoticed here, which is why
// the tests below also look at single fields.
template <class Message, class Decode>
void expectRoundTrip(const std::vector<Message>& messages, Decode decode) {
  PacketWriter writer;
  for (const Message& m : messages) writer.Add(m);
  auto decoded = decode(writer.bytes());
  // The ASSERT lines return from this helper only; the calling test goes on after them.
  ASSERT_TRUE(decoded) << decoded.error();
  ASSERT_EQ(decoded->size(), messages.size());
  PacketWriter again;
  for (const Message& m : *decoded) again.Add(m);
  EXPECT_EQ(again.bytes(), writer.bytes());
  // Same position in the variant means the same kind of message came back, in the same order.
  for (std::size_t i = 0; i < messages.size(); ++i) EXPECT_EQ((*decoded)[i].index(), messages[i].index()) << i;
}

// One property for each of seven value types, so a table that survives the trip has used a bool,
// an integer, a float, a string, a vector, a quaternion and an integer array.
const PropertyTable EVERY_TYPE{{"b", true},
                               {"i", std::int32_t{-7}},
                               {"f", 2.5f},
                               {"s", std::string("text")},
                               {"v", glm::vec3(1, 2, 3)},
                               {"q", glm::quat(0.5f, 0.5f, 0.5f, 0.5f)},
                               {"a", std::vector<std::int32_t>{1, 2, 3}}};

TEST(RoomWire, EveryRequestReadsBackAsWritten) {
  RoomOptions options{6, false, true, EVERY_TYPE, "secret"};
  NetObject object{2001, "Player", 2, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0)};
  const std::vector<ClientMessage> all{
      req::Hello{"1", "ann", false}, req::Rejoin{"token", "1"}, req::Bye{}, req::SetNickname{"bob"},
      req::JoinLobby{"customLobby"}, req::LeaveLobby{}, req::CreateRoom{"room", options},
      req::JoinRoom{"ab", "c"}, req::JoinRandom{EVERY_TYPE}, req::LeaveRoom{}, req::SetPlayerProperties{EVERY_TYPE},
      req::SetRoomProperties{{{"x", 1}}}, req::SetRoomOpen{false}, req::SetRoomListed{true}, req::Kick{3},
      req::LoadScene{"CubeworthPlays"}, req::RaiseEvent{101, {EventTarget::MasterClient, false}, true},
      req::CreateObject{object, true}, req::DestroyObject{2001}, req::SendState{2001, {glm::vec3(1), 3, true}}};
  // A kind added to the variant fails here until the list above has a sample of it too.
  ASSERT_EQ(all.size(), std::variant_size_v<ClientMessage>);
  expectRoundTrip(all, [](const auto& b) { return DecodeClientPacket(b); });

  // Reads fields out directly. The options differ from one another (6, false, true), so a swap of
  // the two flags would show as well.
  PacketWriter w;
  w.Add(ClientMessage(req::CreateRoom{"room", options}));
  const auto decoded = DecodeClientPacket(w.bytes());
  const auto& create = std::get<req::CreateRoom>((*decoded)[0]);
  EXPECT_EQ(create.options.password, "secret");
  EXPECT_EQ(create.options.maxPlayers, 6);
  EXPECT_FALSE(create.options.isOpen);
  EXPECT_EQ(create.options.properties, EVERY_TYPE);
}

TEST(RoomWire, EveryServerMessageReadsBackAsWritten) {
  NetRoom room;
  room.name = "r";
  room.lobby = "customLobby";
  room.maxPlayers = 4;
  room.properties = EVERY_TYPE;
  // Actors 1 and 3 leave a gap, so the player numbers must travel themselves and cannot be rebuilt
  // from the order.
  room.players[1] = NetPlayer{1, "ann", {{"Skin", 2}}};
  room.players[3] = NetPlayer{3, "cat", {}};
  room.masterActor = 1;
  room.scene = "CubeworthPlays";
  room.objects[1001] = NetObject{1001, "Player", 1, glm::vec3(1), glm::quat(1, 0, 0, 0)};
  const std::vector<ServerMessage> all{
      msg::Connected{12.5}, msg::Disconnected{DisconnectCause::Kicked, "why"}, msg::LobbyJoined{"l"}, msg::LobbyLeft{},
      msg::RoomList{{RoomListEntry{"a", 2, 4, true, false}, RoomListEntry{"b", 0, 0, false, true}}},
      msg::RoomJoined{room, 3, "tok", true}, msg::RoomLeft{},
      msg::RoomFailed{msg::RoomRequest::JoinRandom, RoomRefusal::NoMatch, "none"}, msg::PlayerEntered{room.players[3]},
      msg::PlayerLeft{3}, msg::MasterSwitched{3}, msg::PlayerPropertiesChanged{1, EVERY_TYPE},
      msg::RoomPropertiesChanged{{{"k", 1}}}, msg::RoomStateChanged{false, true},
      msg::EventReceived{NetEvent{44, std::int32_t{3}, 1, 99.25}, true}, msg::ObjectCreated{room.objects[1001]},
      msg::ObjectDestroyed{1001}, msg::StateReceived{1001, {glm::vec3(2), 1.5f}, 7.0}, msg::SceneLoad{"Stillfield"}};
  // The same count check as for the client's messages: a new server message needs a sample in the
  // list.
  ASSERT_EQ(all.size(), std::variant_size_v<ServerMessage>);
  expectRoundTrip(all, [](const auto& b) { return DecodeServerPacket(b); });

  PacketWriter w;
  w.Add(ServerMessage(msg::RoomJoined{room, 3, "tok", true}));
  // The time is not stored as a double: it travels as whole milliseconds, here 7000, which gives
  // exactly 7.0 again.
  w.Add(ServerMessage(msg::StateReceived{1001, {1.5f}, 7.0}));
  const auto decoded = DecodeServerPacket(w.bytes());
  const auto& joined = std::get<msg::RoomJoined>((*decoded)[0]);
  EXPECT_EQ(joined.room.players.at(1).properties, room.players[1].properties);
  EXPECT_EQ(joined.room.objects.size(), 1u);
  EXPECT_EQ(joined.room.scene, "CubeworthPlays");
  EXPECT_EQ(std::get<msg::StateReceived>((*decoded)[1]).serverTime, 7.0) << "the packet's clock gives the time";
}

TEST(RoomWire, BytesAreLittleEndianWithAHeaderAndALengthPerMessage) {
  PacketWriter w;
  w.Add(ClientMessage(req::Kick{0x01020304}));
  // Two letters, version 3, then kind 14 and the length 4 as two bytes, low byte first. The
  // argument 0x01020304 has four different bytes, so a wrong byte order cannot pass.
  EXPECT_EQ(w.bytes(), (std::vector<std::uint8_t>{'C', 'W', 3, 14, 4, 0, 4, 3, 2, 1}));
}

// The body runs in a fixed order: view id, count of values, a type nibble for each value, one bit
// field for bools and float zeros, then what has to be written in full. Its length here is 2 + 1 +
// 3 + 1 + 4 + 4 = 15.
TEST(RoomWire, AStateSampleIsPackedTypesByNibbleBoolsAndZerosByBit) {
  PacketWriter w;
  w.Add(ClientMessage(req::SendState{2001, {glm::vec3(1, 0, -0.0f), true, std::int32_t{7}, false, true}}));
  // The low nibble comes first: 0x04 is a vec3 (4) followed by a bool (0). The view id also starts
  // low: 2001 = 15 * 128 + 81, so 81 with the continue bit is 0xd1, then 0x0f. The bit field is
  // read from its lowest bit: 0 for x written, 1 0 for +0, 1 1 for -0, then 1, 0, 1 for the bools.
  const std::vector<std::uint8_t> expected{'C', 'W', 3, 19, 15, 0,
                                           0xd1, 0x0f,        // view id 2001 = 0x7d1, seven bits a byte
                                           5,                 // values
                                           0x04, 0x01, 0x00,  // vec3 bool, int bool, bool and a 0 nibble
                                           // x written; y zero, +; z zero, -; true; false; true
                                           0b10111010,
                                           0, 0, 0x80, 0x3f,  // x = 1, the one float written
                                           7, 0, 0, 0};
  EXPECT_EQ(w.bytes(), expected);
  const auto decoded = DecodeClientPacket(w.bytes());
  ASSERT_TRUE(decoded) << decoded.error();
  const auto& values = std::get<req::SendState>((*decoded)[0]).values;
  // Float comparison treats -0 and 0 as equal, so this line passes with either sign; the signbit
  // check below is what proves the sign.
  EXPECT_EQ(values, (std::vector<NetValue>{glm::vec3(1, 0, 0), true, std::int32_t{7}, false, true}));
  EXPECT_TRUE(std::signbit(std::get<glm::vec3>(values[0]).z)) << "-0 comes back as -0";
}

// The first two samples carry 7.25 and go into one message with a single time; the third, at 7.5,
// opens a new one. The reader still hands out three separate messages, each with its own time.
TEST(RoomWire, SamplesOfOneMillisecondShareAStatesMessage) {
  PacketWriter w;
  w.Add(ServerMessage(msg::StateReceived{1001, {glm::quat(0.5f, 0.0f, 0.5f, -0.0f)}, 7.25}));
  w.Add(ServerMessage(msg::StateReceived{2001, {true}, 7.25}));
  w.Add(ServerMessage(msg::StateReceived{2001, {false}, 7.5}));
  // 7250 is 0x1c52, written low byte first. The first length is 4 for the time, 13 for the quat's
  // sample and 5 for the bool's, 22 in all; the second is 4 + 5 = 9. A quat goes in the order w,
  // x, y, z, both in the bits and in the floats.
  const std::vector<std::uint8_t> expected{'C', 'W', 3,
                                           81, 22, 0, 0x52, 0x1c, 0, 0,  // states at 7250 ms
                                           0xe9, 0x07, 1, 0x05,          // 1001: one quat
                                           0b110010,                     // w; x zero, +; y; z zero, -
                                           0, 0, 0, 0x3f, 0, 0, 0, 0x3f,  // w and y
                                           0xd1, 0x0f, 1, 0x00, 0x01,    // 2001: true
                                           81, 9, 0, 0x4c, 0x1d, 0, 0,   // states at 7500 ms
                                           0xd1, 0x0f, 1, 0x00, 0x00};
  EXPECT_EQ(w.bytes(), expected);
  const auto decoded = DecodeServerPacket(w.bytes());
  ASSERT_TRUE(decoded) << decoded.error();
  ASSERT_EQ(decoded->size(), 3u);
  EXPECT_EQ(std::get<msg::StateReceived>((*decoded)[1]).viewId, 2001);
  EXPECT_EQ(std::get<msg::StateReceived>((*decoded)[1]).serverTime, 7.25);
  EXPECT_EQ(std::get<msg::StateReceived>((*decoded)[2]).serverTime, 7.5);
}

// Every float travels bit for bit: zeros of both signs from the bits, the rest in full.
TEST(RoomWire, FloatEdgeValuesReadBackBitForBit) {
  const float edges[] = {0.0f,
                         -0.0f,
                         std::numeric_limits<float>::denorm_min(),
                         -std::numeric_limits<float>::denorm_min(),
                         std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         std::bit_cast<float>(0x7fc00001u),  // a NaN with a payload
                         1.0f};
  // Flattens values to raw float bits, because == would fail on an equal NaN and would pass for
  // zeros of different sign. Values without floats, such as the bool, are skipped.
  auto bits = [](const std::vector<NetValue>& vs) {
    std::vector<std::uint32_t> out;
    for (const NetValue& v : vs) {
      if (const float* f = std::get_if<float>(&v)) out.push_back(std::bit_cast<std::uint32_t>(*f));
      if (const glm::vec3* p = std::get_if<glm::vec3>(&v)) {
        for (int c = 0; c < 3; ++c) out.push_back(std::bit_cast<std::uint32_t>((*p)[c]));
      }
      if (const glm::quat* q = std::get_if<glm::quat>(&v)) {
        for (float c : {q->w, q->x, q->y, q->z}) out.push_back(std::bit_cast<std::uint32_t>(c));
      }
    }
    return out;
  };
  for (const float a : edges) {
    for (const float b : edges) {
      // Pairing each edge with each other one gives 81 packets. Zeros take two bits and other
      // floats one, so the bool and the quat start at different bit positions from packet to
      // packet.
      const std::vector<NetValue> values{a, glm::vec3(a, b, a), true, glm::quat(b, a, b, a)};
      PacketWriter w;
      w.Add(ServerMessage(msg::StateReceived{1001, values, 1.0}));
      const auto decoded = DecodeServerPacket(w.bytes());
      ASSERT_TRUE(decoded) << decoded.error();
      EXPECT_EQ(bits(std::get<msg::StateReceived>((*decoded)[0]).values), bits(values)) << a << " " << b;
    }
  }
  // The longest bit field: 64 quats of zeros, a sign each way, eight bits a value.
  std::vector<NetValue> zeros;
  for (int i = 0; i < 64; ++i) zeros.emplace_back(i % 2 ? glm::quat(0, 0, 0, 0) : glm::quat(-0.0f, -0.0f, -0.0f, -0.0f));
  PacketWriter w;
  w.Add(ClientMessage(req::SendState{2001, zeros}));
  // After the two heads: 2 bytes of view id, 1 of count, 32 of types (64 nibbles) and 64 of bits
  // (64 quats * 4 parts * 2 bits = 512 bits). No float follows, since all parts are zero.
  EXPECT_EQ(w.size(), HEADER_SIZE + MESSAGE_HEAD_SIZE + 2 + 1 + 32 + 64);
  const auto decoded = DecodeClientPacket(w.bytes());
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(bits(std::get<req::SendState>((*decoded)[0]).values), bits(zeros));
}

// A stamp keeps only the milliseconds modulo 2^32, about 49.7 days, so the reader picks the
// candidate closest to its own clock. Stamp 5 heard at WRAP - 1 could be 0.005 or WRAP + 0.005;
// the second is just 1.005 s away and wins.
TEST(RoomWire, TheStatesTimeIsPlacedNearTheReadersClock) {
  constexpr double WRAP = 4294967.296;  // 2^32 milliseconds, in seconds
  struct Case {
    std::uint32_t stamp;
    double near;
    double expected;
  };
  const Case cases[] = {
      {7250, 0.0, 7.25},
      {7250, 7.0, 7.25},
      {7250, WRAP + 7.0, WRAP + 7.25},
      {0xffffffffu, WRAP + 1.0, WRAP - 0.001},  // just before the wrap, heard just after it
      {5, WRAP - 1.0, WRAP + 0.005},            // just after the wrap, heard just before it
      {0xffffffffu, 0.0, WRAP - 0.001},          // never below 0
  };
  for (const Case& c : cases) {
    // Near WRAP neighbouring doubles are about 9.3e-10 apart, so this tolerance allows hardly more
    // than one step of rounding.
    EXPECT_NEAR(ClockFromStamp(c.stamp, c.near), c.expected, 1e-9) << c.stamp << " near " << c.near;
  }
  EXPECT_EQ(ClockStamp(WRAP + 7.25), 7250u);
  EXPECT_EQ(ClockStamp(7.2504), 7250u) << "whole milliseconds";
  // These have no whole number of milliseconds that fits the stamp, and C++ leaves such a
  // conversion undefined, so they must be caught before the cast.
  for (const double bad : {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(ClockStamp(bad), 0u) << bad;
  }
}

TEST(RoomWire, ASampleWithMoreThanEightBoolsAndEveryTypeReadsBack) {
  std::vector<NetValue> values{std::string("s"), std::vector<std::int32_t>{1, 2}, glm::quat(0.5f, 0.5f, 0.5f, 0.5f),
                               2.5f};
  // Eleven bools cannot fit one byte of the bit field, and true at 0, 3, 6 and 9 is a pattern that
  // a bit shifted or read in reverse would break. With 15 values the last type byte is half used.
  for (int i = 0; i < 11; ++i) values.emplace_back(i % 3 == 0);
  PacketWriter w;
  w.Add(ServerMessage(msg::StateReceived{1001, values, 3.0}));
  const auto decoded = DecodeServerPacket(w.bytes());
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(std::get<msg::StateReceived>((*decoded)[0]).values, values);
}

// A sample has one encoding only: anything else is refused, so a fuzzed packet reads back as
// the bytes it came from.
TEST(RoomWire, BrokenSamplesAreRefused) {
  struct Case {
    const char* what;
    // The body of a send_state.
    std::vector<std::uint8_t> body;
  };
  // The view id 2001 mostly stays intact so that the named fault is what gets refused. 0xd1 0x8f
  // 0x00 is 2001 again with a needless third byte, and 0x1f as a fifth byte sets a bit beyond the
  // 32nd. A single bool owns one flag bit, so 0x03 has one too many; a vec3 of zeros owns six, and
  // 0b1010101 sets the seventh.
  const std::vector<Case> cases{
      {"a used high nibble past the last value", {0xd1, 0x0f, 1, 0x11, 7, 0, 0, 0}},
      {"an unknown type", {0xd1, 0x0f, 1, 0x07}},
      {"an unused flag bit set", {0xd1, 0x0f, 1, 0x00, 0x03}},
      {"more values than allowed", {0xd1, 0x0f, 65}},
      {"a payload cut short", {0xd1, 0x0f, 1, 0x01, 7, 0}},
      {"bytes left over", {0xd1, 0x0f, 1, 0x00, 0x01, 0xff}},
      {"a view id longer than needed", {0xd1, 0x8f, 0x00, 0}},
      {"a view id over 32 bits", {0xff, 0xff, 0xff, 0xff, 0x1f, 0}},
      {"a zero written in full", {0xd1, 0x0f, 1, 0x02, 0x00, 0, 0, 0, 0}},
      {"a -0 written in full", {0xd1, 0x0f, 1, 0x02, 0x00, 0, 0, 0, 0x80}},
      {"the bit field cut off", {0xd1, 0x0f, 1, 0x04}},
      {"a bit set past a vec3 of zeros", {0xd1, 0x0f, 1, 0x04, 0b1010101}},
      {"a zero's float written as well", {0xd1, 0x0f, 1, 0x02, 0x01, 0, 0, 0x80, 0x3f}},
  };
  for (const Case& c : cases) {
    // The length is taken from the body, so the message head is right and the refusal has to come
    // from the sample itself.
    std::vector<std::uint8_t> packet{'C', 'W', 3, 19, static_cast<std::uint8_t>(c.body.size()), 0};
    packet.insert(packet.end(), c.body.begin(), c.body.end());
    EXPECT_FALSE(DecodeClientPacket(packet)) << c.what;
  }
  // The counterpart that must pass: four bytes of seven ones and 0x0f with four more make 32 ones,
  // which is -1. It also shows that a sample with no values is accepted.
  const std::vector<std::uint8_t> fine{'C', 'W', 3, 19, 6, 0, 0xff, 0xff, 0xff, 0xff, 0x0f, 0};
  const auto decoded = DecodeClientPacket(fine);
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(std::get<req::SendState>((*decoded)[0]).viewId, -1) << "all 32 bits, five bytes";
}

TEST(RoomWire, BrokenStatesMessagesAreRefused) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> packet;
  };
  // The last case has a well-formed body, 4 bytes of time and a 5-byte bool sample, so its version
  // byte alone must get it refused. In the cut cases the length matches the bytes present, and it
  // is the content that ends too early.
  const std::vector<Case> cases{
      {"a states message without samples", {'C', 'W', 3, 81, 4, 0, 0x52, 0x1c, 0, 0}},
      {"a time cut short", {'C', 'W', 3, 81, 2, 0, 0x52, 0x1c}},
      {"a sample cut short after the time", {'C', 'W', 3, 81, 7, 0, 0x52, 0x1c, 0, 0, 0xe9, 0x07, 1}},
      {"the clock message of version 2", {'C', 'W', 3, 83, 8, 0, 0, 0, 0, 0, 0, 0, 0x1c, 0x40}},
      {"a version 2 packet", {'C', 'W', 2, 81, 9, 0, 0x52, 0x1c, 0, 0, 0xd1, 0x0f, 1, 0x00, 0x01}},
  };
  for (const Case& c : cases) EXPECT_FALSE(DecodeServerPacket(c.packet)) << c.what;
}

// The round-trip lists above leave these numbers at their defaults, so a lost one would still
// match there. Here they are set to values that a default cannot imitate.
TEST(RoomWire, EventNumbersAndRejoinCountsTravel) {
  PacketWriter server;
  server.Add(ServerMessage(msg::EventReceived{NetEvent{45, std::int32_t{2}, 2, 9.5}, true, 77}));
  msg::RoomJoined joined;
  joined.rejoined = true;
  joined.eventsReceived = 12;
  server.Add(ServerMessage(joined));
  const auto heard = DecodeServerPacket(server.bytes());
  ASSERT_TRUE(heard) << heard.error();
  EXPECT_EQ(std::get<msg::EventReceived>((*heard)[0]).sequence, 77u);
  EXPECT_TRUE(std::get<msg::EventReceived>((*heard)[0]).reliable);
  EXPECT_EQ(std::get<msg::RoomJoined>((*heard)[1]).eventsReceived, 12u);

  PacketWriter client;
  // The client names the last event it has, 77, the number the server's event carried above.
  client.Add(ClientMessage(req::Rejoin{"tok", "1", 77}));
  const auto asked = DecodeClientPacket(client.bytes());
  ASSERT_TRUE(asked) << asked.error();
  EXPECT_EQ(std::get<req::Rejoin>((*asked)[0]).lastEvent, 77u);
}

}  // namespace
}  // namespace cw::wire

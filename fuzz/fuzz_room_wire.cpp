// Packets reach the room server from anyone, and the game reads whatever answers at the room
// server's address, so both decoders must survive any bytes. Input: one byte choosing the side,
// then the packet. What decodes must encode back to bytes that decode to the same messages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/net/room_wire.hpp"

namespace {

template <class Messages, class Decode>
void roundTrip(const Messages& messages, Decode decode) {
  cw::wire::PacketWriter writer;
  for (const auto& m : messages) writer.Add(m);
  if (writer.empty()) return;
  auto again = decode(writer.bytes());
  if (!again || again->size() != messages.size()) std::abort();
  cw::wire::PacketWriter second;
  for (const auto& m : *again) second.Add(m);
  if (second.bytes() != writer.bytes()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> packet(data + 1, size - 1);
  if (data[0] & 1) {
    auto messages = cw::wire::DecodeServerPacket(packet);
    if (messages) roundTrip(*messages, [](const auto& b) { return cw::wire::DecodeServerPacket(b); });
  } else {
    auto messages = cw::wire::DecodeClientPacket(packet);
    if (messages) roundTrip(*messages, [](const auto& b) { return cw::wire::DecodeClientPacket(b); });
  }
  return 0;
}

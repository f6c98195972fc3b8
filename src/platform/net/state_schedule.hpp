#pragma once
// When the owners of a room's objects send their state: at the marks phase + k / STATE_SEND_RATE
// seconds on the server's clock, the phase taken from the room's name. A room's samples then
// reach the server together and share its datagrams to each peer, and the rooms of a worker
// spread over the period so its load stays even. The bot tool uses the same marks.
#include <cstdint>
#include <string_view>

#include "platform/net/realtime_types.hpp"

namespace cw {

inline constexpr double STATE_SEND_INTERVAL = 1.0 / STATE_SEND_RATE;

// Seconds in [0, STATE_SEND_INTERVAL), in whole milliseconds: FNV-1a of the name, which spreads
// the server-made names "room-1", "room-2"… as well as players' names.
inline double StateSendPhase(std::string_view roomName) {
  std::uint32_t hash = 2166136261u;
  for (const char c : roomName) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 16777619u;
  }
  constexpr auto slots = static_cast<std::uint32_t>(STATE_SEND_INTERVAL * 1000.0 + 0.5);
  return static_cast<double>(hash % slots) / 1000.0;
}

}  // namespace cw

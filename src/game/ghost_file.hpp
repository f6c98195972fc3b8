#pragma once
// The ghost of a level's best run as a small binary file: the character's position, yaw and
// animation state at every fixed step of the run. Little-endian throughout:
//
//   "CWGH"  u16 version (1)  u16 0  u32 fixed step in microseconds  u32 run time in hundredths
//   u8 n, n bytes: the level's asset name (1..64)
//   u8 m (1..16), then m times u8 k, k bytes: the animation state names (1..32 bytes each)
//   u32 frame count (at most kMaxFrames), then per frame: f32 x, y, z, f32 yaw in degrees,
//   u8 index into the state names
//   u32 CRC-32 (IEEE) of every byte before it
//
// Decoding treats the bytes as untrusted: every count is bounded and checked against the
// length, and any fault is an error message, never a partial ghost.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/file_system.hpp"
#include "platform/result.hpp"

namespace cw {

struct GhostFrame {
  glm::vec3 position{0.0f};
  float yaw = 0.0f;
  std::uint8_t state = 0;
};

struct GhostRun {
  std::string level;
  int centiseconds = 0;
  std::uint32_t stepMicroseconds = 20000;
  std::vector<std::string> states;
  std::vector<GhostFrame> frames;
};

namespace GhostFile {
inline constexpr std::uint16_t kVersion = 1;
// Ten minutes at the game's 50 fixed steps a second: a longer run is not kept.
inline constexpr std::size_t kMaxFrames = 30000;
inline constexpr std::size_t kMaxLevelName = 64;
inline constexpr std::size_t kMaxStates = 16;
inline constexpr std::size_t kMaxStateName = 32;
inline constexpr std::size_t kFrameBytes = 17;
// The largest well-formed file; a longer one is refused before it is read.
inline constexpr std::size_t kMaxBytes =
    16 + 1 + kMaxLevelName + 1 + kMaxStates * (1 + kMaxStateName) + 4 + kMaxFrames * kFrameBytes + 4;
}  // namespace GhostFile

// Fails only on a run the format cannot hold (too many frames or states, names out of range,
// a state index past the names).
Result<Bytes> EncodeGhost(const GhostRun& run);
Result<GhostRun> DecodeGhost(std::span<const std::uint8_t> bytes);

std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

}  // namespace cw

/*
 * Turns a ghost run into bytes and back, sealed by a CRC-32. Encoding checks the run's limits,
 * then pushes the fields through a Writer; decoding pulls them in the same order through a Reader
 * whose failure sticks, so a group of reads needs one check at its end. Decoding settles size,
 * magic, version, exact length and checksum before it looks at the frames. A change to the layout
 * has to be made in both functions and in the size constants.
 */
#include "game/ghost_file.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace cw {
namespace {

constexpr std::array<std::uint8_t, 4> kMagic{'C', 'W', 'G', 'H'};

// Entry i is what eight shift steps make of the byte i, lowest bit first, so Crc32 can take a byte
// at a time. For 128, seven shifts bring the bit down to 1 and the eighth gives 0xEDB88320.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr auto kCrcTable = makeCrcTable();

class Writer {
 public:
  explicit Writer(std::size_t reserve) { out_.reserve(reserve); }
  void u8(std::uint8_t v) { out_.push_back(v); }
  void u16(std::uint16_t v) {
    u8(static_cast<std::uint8_t>(v));
    u8(static_cast<std::uint8_t>(v >> 8));
  }
  void u32(std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) u8(static_cast<std::uint8_t>(v >> shift));
  }
  void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
  // The length goes into one byte, so a string over 255 bytes would get a wrong count; EncodeGhost
  // holds the names to 64 and 32 bytes first.
  void text(const std::string& s) {
    u8(static_cast<std::uint8_t>(s.size()));
    out_.insert(out_.end(), s.begin(), s.end());
  }
  Bytes& bytes() { return out_; }

 private:
  Bytes out_;
};

// Reads within the span only; a read past its end leaves the reader failed and returns 0.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}
  bool ok() const { return ok_; }
  std::size_t remaining() const { return data_.size() - pos_; }
  std::uint8_t u8() { return need(1) ? data_[pos_++] : 0; }
  std::uint16_t u16() {
    if (!need(2)) return 0;
    const auto v = static_cast<std::uint16_t>(data_[pos_] | data_[pos_ + 1] << 8);
    pos_ += 2;
    return v;
  }
  // Assembled from the highest byte down, whatever the machine's byte order: 20 4E 00 00 gives
  // 0x4E20, which is 20000.
  std::uint32_t u32() {
    if (!need(4)) return 0;
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | data_[pos_ + static_cast<std::size_t>(i)];
    pos_ += 4;
    return v;
  }
  float f32() { return std::bit_cast<float>(u32()); }
  std::string text(std::size_t count) {
    if (!need(count)) return {};
    std::string s(reinterpret_cast<const char*>(data_.data() + pos_), count);
    pos_ += count;
    return s;
  }

 private:
  // Comparing n with what remains, instead of adding it to pos_, cannot overflow. After one
  // failure each later read fails too, even one that would fit.
  bool need(std::size_t n) {
    if (!ok_ || remaining() < n) return ok_ = false;
    return true;
  }
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

bool nameInRange(const std::string& name, std::size_t most) { return !name.empty() && name.size() <= most; }

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

Result<Bytes> EncodeGhost(const GhostRun& run) {
  if (run.frames.size() > GhostFile::kMaxFrames) return Error{"ghost: the run is longer than ten minutes"};
  if (!nameInRange(run.level, GhostFile::kMaxLevelName)) return Error{"ghost: level name empty or too long"};
  if (run.states.empty() || run.states.size() > GhostFile::kMaxStates) return Error{"ghost: 1 to 16 animation states"};
  for (const std::string& state : run.states) {
    if (!nameInRange(state, GhostFile::kMaxStateName)) return Error{"ghost: animation state name empty or too long"};
  }
  if (run.centiseconds < 0) return Error{"ghost: negative run time"};
  // The largest file less 17 bytes for each unused frame, so the buffer never has to grow; the
  // frame limit checked above keeps the subtraction from wrapping.
  Writer out(GhostFile::kMaxBytes - (GhostFile::kMaxFrames - run.frames.size()) * GhostFile::kFrameBytes);
  for (std::uint8_t m : kMagic) out.u8(m);
  out.u16(GhostFile::kVersion);
  out.u16(0);
  out.u32(run.stepMicroseconds);
  out.u32(static_cast<std::uint32_t>(run.centiseconds));
  out.text(run.level);
  out.u8(static_cast<std::uint8_t>(run.states.size()));
  for (const std::string& state : run.states) out.text(state);
  out.u32(static_cast<std::uint32_t>(run.frames.size()));
  for (const GhostFrame& f : run.frames) {
    if (f.state >= run.states.size()) return Error{"ghost: a frame names an animation state that is not listed"};
    out.f32(f.position.x);
    out.f32(f.position.y);
    out.f32(f.position.z);
    out.f32(f.yaw);
    out.u8(f.state);
  }
  // Covers everything written so far, magic included, so it has to come last.
  out.u32(Crc32(out.bytes()));
  return std::move(out.bytes());
}

Result<GhostRun> DecodeGhost(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > GhostFile::kMaxBytes) return Error{"ghost: file too large (" + std::to_string(bytes.size()) + " bytes)"};
  if (bytes.size() < kMagic.size() || std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0) {
    return Error{"ghost: not a ghost file"};
  }
  Reader in(bytes.subspan(kMagic.size()));
  const std::uint16_t version = in.u16();
  if (!in.ok()) return Error{"ghost: truncated header"};
  // Judged before the rest is read, since another version may lay out its fields differently.
  if (version != GhostFile::kVersion) {
    return Error{"ghost: version " + std::to_string(version) + ", this game reads " + std::to_string(GhostFile::kVersion)};
  }
  GhostRun run;
  const std::uint16_t reserved = in.u16();
  run.stepMicroseconds = in.u32();
  const std::uint32_t centis = in.u32();
  run.level = in.text(in.u8());
  const std::size_t stateCount = in.u8();
  // stateCount can be as high as 255 here; the loop ends at the first failed read, and the limit
  // of 16 is applied after the checksum.
  for (std::size_t i = 0; i < stateCount && in.ok(); ++i) run.states.push_back(in.text(in.u8()));
  const std::uint32_t frameCount = in.u32();
  if (!in.ok()) return Error{"ghost: truncated header"};
  if (reserved != 0) return Error{"ghost: unknown flags " + std::to_string(reserved)};
  if (frameCount > GhostFile::kMaxFrames) return Error{"ghost: " + std::to_string(frameCount) + " frames, more than ten minutes"};
  // Frames plus the 4 checksum bytes: 2 frames need 2 * 17 + 4 = 38 bytes. The exact match lets
  // the frame loop below read without checking ok().
  const std::size_t expected = static_cast<std::size_t>(frameCount) * GhostFile::kFrameBytes + 4;
  if (in.remaining() < expected) return Error{"ghost: truncated (" + std::to_string(expected - in.remaining()) + " bytes missing)"};
  if (in.remaining() > expected) return Error{"ghost: " + std::to_string(in.remaining() - expected) + " bytes after the end"};
  const std::uint32_t stored =
      static_cast<std::uint32_t>(bytes[bytes.size() - 4]) | static_cast<std::uint32_t>(bytes[bytes.size() - 3]) << 8 |
      static_cast<std::uint32_t>(bytes[bytes.size() - 2]) << 16 | static_cast<std::uint32_t>(bytes[bytes.size() - 1]) << 24;
  // Comes before the value checks below, so a field damaged on disk is reported as a mismatch and
  // not as a bad value.
  if (Crc32(bytes.first(bytes.size() - 4)) != stored) return Error{"ghost: checksum mismatch"};

  if (centis > static_cast<std::uint32_t>(INT32_MAX)) return Error{"ghost: run time out of range"};
  run.centiseconds = static_cast<int>(centis);
  if (run.stepMicroseconds == 0) return Error{"ghost: no fixed step"};
  if (!nameInRange(run.level, GhostFile::kMaxLevelName)) return Error{"ghost: level name empty or too long"};
  if (run.states.empty() || run.states.size() > GhostFile::kMaxStates) return Error{"ghost: 1 to 16 animation states"};
  for (const std::string& state : run.states) {
    if (!nameInRange(state, GhostFile::kMaxStateName)) return Error{"ghost: animation state name empty or too long"};
  }
  run.frames.resize(frameCount);
  for (GhostFrame& f : run.frames) {
    f.position.x = in.f32();
    f.position.y = in.f32();
    f.position.z = in.f32();
    f.yaw = in.f32();
    f.state = in.u8();
    // A checksum can match around a NaN or an infinity, so the floats are tested on their own.
    if (!std::isfinite(f.position.x) || !std::isfinite(f.position.y) || !std::isfinite(f.position.z) ||
        !std::isfinite(f.yaw)) {
      return Error{"ghost: a frame is not a number"};
    }
    // GhostPlayback::stateName indexes the names without a check and relies on this.
    if (f.state >= run.states.size()) return Error{"ghost: a frame names an animation state that is not listed"};
  }
  return run;
}

}  // namespace cw

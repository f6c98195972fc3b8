/*
 * Converts between WAV bytes and AudioClip samples. ParseWav walks the chunks after the 12-byte
 * RIFF header, takes the format from "fmt " and returns at the first "data" chunk, skipping chunks
 * it does not know. LoadAudioClip puts an asset read in front of it and turns failures into a log
 * line and null. The read and put helpers build little-endian values by shifting, so the host's
 * byte order does not matter.
 */
#include "platform/audio/audio_clip.hpp"

#include <cstring>

#include "platform/asset_store.hpp"
#include "platform/log.hpp"

namespace cw {
namespace {

constexpr int kMinRate = 8000;
constexpr int kMaxRate = 96000;
constexpr int kMaxSeconds = 60;

// Does no bounds check: the caller must know that four bytes exist at `at`. The bytes 22 56 00 00
// (hex) give 0x5622, which is 22050.
std::uint32_t readU32(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t readU16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

bool tagAt(const Bytes& b, std::size_t at, const char* tag) {
  return at + 4 <= b.size() && std::memcmp(b.data() + at, tag, 4) == 0;
}

void putU32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void putU16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void putTag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

Result<std::shared_ptr<AudioClip>> ParseWav(const Bytes& bytes, std::string name) {
  auto fail = [&](std::string message) {
    return Error{(name.empty() ? std::string("sound") : name) + ": " + std::move(message)};
  };
  if (bytes.size() < 12 || !tagAt(bytes, 0, "RIFF") || !tagAt(bytes, 8, "WAVE")) return fail("not a RIFF/WAVE file");

  bool haveFormat = false;
  int channels = 0;
  int rate = 0;
  std::size_t at = 12;
  // A chunk header takes 8 bytes; a shorter tail is ignored.
  while (at + 8 <= bytes.size()) {
    const std::uint32_t size = readU32(bytes, at + 4);
    const std::size_t body = at + 8;
    // The loop condition guarantees body <= bytes.size(), so this subtraction cannot wrap, whereas
    // adding a huge size to body could on a 32-bit size_t.
    if (size > bytes.size() - body) return fail("a chunk runs past the end of the file");
    if (tagAt(bytes, at, "fmt ")) {
      if (size < 16) return fail("format chunk too short");
      const int format = readU16(bytes, body);
      channels = readU16(bytes, body + 2);
      // A value too large for int turns negative here and is then refused by the kMinRate test.
      rate = static_cast<int>(readU32(bytes, body + 4));
      const int bits = readU16(bytes, body + 14);
      if (format != 1 || bits != 16) return fail("only 16-bit PCM is supported");
      if (channels < 1 || channels > 2) return fail("only mono or stereo is supported");
      if (rate < kMinRate || rate > kMaxRate) return fail("sample rate out of range");
      haveFormat = true;
    } else if (tagAt(bytes, at, "data")) {
      if (!haveFormat) return fail("data before the format chunk");
      // Two bytes make a sample, so an odd last byte is dropped. The limit counts samples over all
      // channels: 22050 Hz stereo allows 22050 * 2 * 60 = 2646000.
      const std::size_t count = size / 2;
      if (count > static_cast<std::size_t>(rate) * channels * kMaxSeconds) return fail("sound longer than 60 seconds");
      auto clip = std::make_shared<AudioClip>();
      clip->name = name;
      clip->sampleRate = rate;
      clip->channels = channels;
      clip->samples.resize(count);
      for (std::size_t i = 0; i < count; ++i) clip->samples[i] = static_cast<std::int16_t>(readU16(bytes, body + 2 * i));
      return clip;
    }
    // A chunk of 5 bytes moves on by 6. Without the extra byte the next tag would be read one byte
    // early.
    at = body + size + (size & 1u);  // chunks are padded to an even size
  }
  return fail(haveFormat ? "no data chunk" : "no format chunk");
}

std::shared_ptr<AudioClip> LoadAudioClip(const AssetStore& assets, const std::string& assetPath) {
  const auto bytes = assets.Read(assetPath);
  if (!bytes) {
    Log::Write("No sound " + assetPath);
    return nullptr;
  }
  auto parsed = ParseWav(*bytes, assetPath);
  if (!parsed) Log::Write(parsed.error());
  return std::move(parsed).valueOr(nullptr);
}

Bytes EncodeWav(const AudioClip& clip) {
  const auto dataSize = static_cast<std::uint32_t>(clip.samples.size() * 2);
  Bytes b;
  b.reserve(44 + dataSize);
  putTag(b, "RIFF");
  // The RIFF size leaves out its own tag and size field: of the 44 header bytes, 36 are counted,
  // plus the samples.
  putU32(b, 36 + dataSize);
  putTag(b, "WAVE");
  putTag(b, "fmt ");
  putU32(b, 16);
  putU16(b, 1);
  putU16(b, static_cast<std::uint16_t>(clip.channels));
  putU32(b, static_cast<std::uint32_t>(clip.sampleRate));
  // Bytes per second, then bytes per frame: 22050 Hz mono gives 44100 and 2.
  putU32(b, static_cast<std::uint32_t>(clip.sampleRate * clip.channels * 2));
  putU16(b, static_cast<std::uint16_t>(clip.channels * 2));
  putU16(b, 16);
  putTag(b, "data");
  putU32(b, dataSize);
  // The cast keeps the bit pattern, so -1 is written as FF FF and ParseWav's cast brings it back.
  for (std::int16_t s : clip.samples) putU16(b, static_cast<std::uint16_t>(s));
  return b;
}

}  // namespace cw

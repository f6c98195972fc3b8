/*
 * Checks WAV loading from three sides: the packaged sounds keep to the expected format and length,
 * an encoded clip parses back unchanged, and damaged bytes are refused with a reason. The damaged
 * cases start from one good encoding and alter or cut it.
 */
#include <gtest/gtest.h>

#include "platform/asset_store.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/log.hpp"

namespace cw {
namespace {

TEST(AudioClipTest, EveryPackagedSoundLoadsAsShortMonoPcm) {
  AssetStore assets(CUBEWORTH_ASSET_DIR);
  const auto names = assets.List("sounds");
  ASSERT_GE(names.size(), 7u);
  int footsteps = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    auto clip = LoadAudioClip(assets, "sounds/" + name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_TRUE(clip->sampleRate == 22050 || clip->sampleRate == 44100);
    EXPECT_GT(clip->length(), 0.05f);
    EXPECT_LT(clip->length(), 1.0f);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (name.rfind("footstep", 0) == 0) ++footsteps;
  }
  EXPECT_GE(footsteps, 4);
  for (const char* name : {"sounds/jump", "sounds/land", "sounds/arrow"}) EXPECT_NE(LoadAudioClip(assets, name), nullptr) << name;
}

TEST(AudioClipTest, EncodedClipReadsBackSampleForSample) {
  AudioClip clip;
  clip.sampleRate = 44100;
  clip.channels = 2;
  // The samples include both ends of the 16-bit range. Six values in two channels make three
  // frames.
  clip.samples = {0, -32768, 32767, 5, -5, 1234};
  auto back = ParseWav(EncodeWav(clip), "t");
  ASSERT_NE(back.valueOr(nullptr), nullptr) << back.error();
  EXPECT_EQ((*back)->samples, clip.samples);
  EXPECT_EQ((*back)->sampleRate, 44100);
  EXPECT_EQ((*back)->frames(), 3);
}

TEST(AudioClipTest, DamagedFilesAreRefusedWithAReason) {
  AudioClip clip;
  clip.samples = {1, 2, 3, 4};
  const Bytes good = EncodeWav(clip);
  // Changes one byte in a copy of the good file. In the standard WAV header, byte 20 starts the
  // format code, 22 the channel count, 24 the sample rate and 34 the bits per sample, all with the
  // low byte first.
  auto with = [&](std::size_t at, std::uint8_t value) {
    Bytes b = good;
    b[at] = value;
    return b;
  };
  struct Case {
    const char* what;
    Bytes bytes;
    const char* reason;
  };
  // Cutting 3 bytes leaves 5 of the 8 data bytes the header announces. Keeping 36 bytes stops
  // right after the format chunk, before the data chunk begins.
  const Case cases[] = {
      {"empty", {}, "not a RIFF/WAVE file"},
      {"truncated data", Bytes(good.begin(), good.end() - 3), "past the end"},
      {"8-bit samples", with(34, 8), "16-bit PCM"},
      {"compressed", with(20, 2), "16-bit PCM"},
      {"six channels", with(22, 6), "mono or stereo"},
      {"rate 100 Hz", [&] { Bytes b = with(24, 100); b[25] = 0; return b; }(), "sample rate"},
      {"no data chunk", Bytes(good.begin(), good.begin() + 36), "no data chunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto parsed = ParseWav(c.bytes, "bad");
    EXPECT_EQ(parsed.valueOr(nullptr), nullptr);
    EXPECT_NE(parsed.error().find(c.reason), std::string::npos) << parsed.error();
  }
}

TEST(AudioClipTest, AMissingSoundIsLoggedNotThrown) {
  AssetStore assets(CUBEWORTH_ASSET_DIR);
  LogCapture log;
  EXPECT_EQ(LoadAudioClip(assets, "sounds/none"), nullptr);
  EXPECT_TRUE(log.contains("No sound sounds/none"));
}

}  // namespace
}  // namespace cw

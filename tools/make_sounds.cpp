// Synthesises the game's sound clips (footsteps, jump, landing, arrow, death, checkpoint) as
// 16-bit mono WAV files.
// Every clip comes from a fixed seed, so the same program always writes the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "asset_manifest.hpp"
#include "platform/audio/audio_clip.hpp"

namespace fs = std::filesystem;
using namespace cw;

namespace {

constexpr int RATE = 22050;
constexpr float PI = 3.14159265358979f;

// A small generator of its own, so the clips never depend on the standard library's engines.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
  float next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
  }

 private:
  std::uint32_t state_;
};

std::vector<float> silence(float seconds) { return std::vector<float>(static_cast<std::size_t>(seconds * RATE), 0.0f); }

// A footstep: a burst of filtered noise with a short thump under it; the cutoff and the thump's
// pitch make the four steps sound different so a repeated pattern is not heard.
std::vector<float> footstep(std::uint32_t seed, float seconds, float cutoff, float thumpHz) {
  std::vector<float> s = silence(seconds);
  Noise noise(seed);
  const float a = 1.0f - std::exp(-2.0f * PI * cutoff / RATE);
  float low = 0.0f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    low += a * (noise.next() - low);
    const float env = std::exp(-t * 45.0f) * std::min(1.0f, t * 800.0f);
    const float thump = std::sin(2.0f * PI * thumpHz * t) * std::exp(-t * 60.0f);
    s[i] = 0.8f * low * env + 0.5f * thump;
  }
  return s;
}

// A rising blip: the pitch glides up while the tone fades.
std::vector<float> jump() {
  std::vector<float> s = silence(0.16f);
  float phase = 0.0f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    const float hz = 320.0f + 2600.0f * t;
    phase += 2.0f * PI * hz / RATE;
    const float env = std::min(1.0f, t * 300.0f) * (1.0f - t / 0.16f);
    s[i] = 0.45f * env * (std::sin(phase) + 0.25f * std::sin(2.0f * phase));
  }
  return s;
}

// A thud: a low tone falling in pitch with a dull noise crunch at its start.
std::vector<float> land() {
  std::vector<float> s = silence(0.22f);
  Noise noise(77);
  float phase = 0.0f;
  float low = 0.0f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    phase += 2.0f * PI * (95.0f - 150.0f * t) / RATE;
    low += 0.08f * (noise.next() - low);
    s[i] = 0.8f * std::sin(phase) * std::exp(-t * 18.0f) + 1.2f * low * std::exp(-t * 40.0f);
  }
  return s;
}

// A whoosh: noise through a resonant band whose centre sweeps, swelling and fading.
std::vector<float> arrow() {
  const float seconds = 0.36f;
  std::vector<float> s = silence(seconds);
  Noise noise(4242);
  float band = 0.0f;
  float low = 0.0f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    const float centre = 600.0f + 2200.0f * t / seconds;
    const float f = 2.0f * std::sin(PI * centre / RATE);
    const float high = noise.next() - low - 0.5f * band;
    band += f * high;
    low += f * band;
    const float env = std::sin(PI * t / seconds);
    s[i] = 0.5f * band * env * env;
  }
  return s;
}

// A fall in pitch: a buzzy tone sliding down an octave and a half with a short noise burst,
// so a death is heard as a failure without being harsh.
std::vector<float> death() {
  const float seconds = 0.5f;
  std::vector<float> s = silence(seconds);
  Noise noise(1313);
  float phase = 0.0f;
  float low = 0.0f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    const float hz = 420.0f * std::exp(-2.2f * t);
    phase += 2.0f * PI * hz / RATE;
    low += 0.15f * (noise.next() - low);
    const float env = std::min(1.0f, t * 200.0f) * (1.0f - t / seconds);
    const float tone = std::sin(phase) + 0.45f * std::sin(2.0f * phase) + 0.25f * std::sin(3.0f * phase);
    s[i] = 0.45f * env * tone + 0.6f * low * std::exp(-t * 30.0f);
  }
  return s;
}

// A chime: two bell notes a fifth apart, the second a moment after the first.
std::vector<float> checkpoint() {
  const float seconds = 0.7f;
  std::vector<float> s = silence(seconds);
  const struct {
    float start, hz;
  } notes[] = {{0.0f, 784.0f}, {0.11f, 1175.0f}};
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    float v = 0.0f;
    for (const auto& note : notes) {
      const float u = t - note.start;
      if (u < 0.0f) continue;
      const float env = std::min(1.0f, u * 400.0f) * std::exp(-u * 6.0f);
      v += env * (std::sin(2.0f * PI * note.hz * u) + 0.3f * std::sin(2.0f * PI * 2.76f * note.hz * u) * std::exp(-u * 12.0f));
    }
    s[i] = 0.4f * v;
  }
  return s;
}

AudioClip toClip(const std::vector<float>& s) {
  AudioClip clip;
  clip.sampleRate = RATE;
  clip.channels = 1;
  float peak = 0.0f;
  for (float v : s) peak = std::max(peak, std::abs(v));
  const float gain = peak > 0.9f ? 0.9f / peak : 1.0f;
  clip.samples.reserve(s.size());
  for (float v : s) clip.samples.push_back(static_cast<std::int16_t>(std::lround(std::clamp(v * gain, -1.0f, 1.0f) * 32767.0f)));
  return clip;
}

bool writeClip(const fs::path& file, const std::vector<float>& s) {
  const Bytes bytes = EncodeWav(toClip(s));
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Synthesises Cubeworth's sound clips (4 footsteps, jump, land, arrow, death, checkpoint) as 16-bit mono WAV at 22050 Hz."};
  std::string outDir;
  app.add_option("--out", outDir, "sounds folder to write, normally assets/sounds")->required();
  CLI11_PARSE(app, argc, argv);

  const fs::path out(outDir);
  std::error_code ec;
  fs::create_directories(out, ec);
  struct Entry {
    std::string file;
    std::vector<float> samples;
  };
  const std::vector<Entry> clips = {
      {"footstep_1.wav", footstep(11, 0.11f, 900.0f, 110.0f)},
      {"footstep_2.wav", footstep(23, 0.10f, 1400.0f, 130.0f)},
      {"footstep_3.wav", footstep(37, 0.12f, 650.0f, 95.0f)},
      {"footstep_4.wav", footstep(53, 0.09f, 2100.0f, 150.0f)},
      {"jump.wav", jump()},
      {"land.wav", land()},
      {"arrow.wav", arrow()},
      {"death.wav", death()},
      {"checkpoint.wav", checkpoint()},
  };
  std::vector<std::string> files;
  for (const Entry& clip : clips) {
    if (!writeClip(out / clip.file, clip.samples)) return 1;
    files.push_back(clip.file);
  }
  tools::WriteManifest(out, files);
  std::printf("wrote %zu clips to %s\n", clips.size(), out.string().c_str());
  return 0;
}

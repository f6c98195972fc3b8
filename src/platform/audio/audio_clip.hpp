#pragma once
// A sound as 16-bit PCM samples, read from a WAV asset. Every backend plays from these samples;
// the headless device only needs the length.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.hpp"
#include "platform/result.hpp"

namespace cw {

class AssetStore;

struct AudioClip {
  std::string name;
  int sampleRate = 22050;
  int channels = 1;
  std::vector<std::int16_t> samples;  // interleaved when there is more than one channel

  int frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
  float length() const { return sampleRate > 0 ? static_cast<float>(frames()) / sampleRate : 0.0f; }
};

// Accepts RIFF/WAVE with 16-bit PCM, 1 or 2 channels, 8000..96000 Hz, at most 60 seconds.
Result<std::shared_ptr<AudioClip>> ParseWav(const Bytes& bytes, std::string name = {});

// The clip under assetPath (without extension, e.g. "sounds/jump"); null with a log line when it
// is missing or damaged.
std::shared_ptr<AudioClip> LoadAudioClip(const AssetStore& assets, const std::string& assetPath);

// The WAV bytes of a clip, as the sound tool writes them.
Bytes EncodeWav(const AudioClip& clip);

}  // namespace cw

#pragma once
// Sound through SDL2_mixer: each voice is a mixer channel, each clip is converted once to the
// device's format and kept while the device lives.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_device.hpp"

struct Mix_Chunk;

namespace cw {
class Engine;
}

namespace cw::sdl {

class SdlAudioDevice : public AudioDevice {
 public:
  // Opens the default output; nothing, with a log line, when there is no usable sound device.
  static std::unique_ptr<SdlAudioDevice> Open();
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  int Play(std::shared_ptr<const AudioClip> clip, float volume, bool oneShot) override;
  void Stop(int voice) override;
  bool IsPlaying(int voice) const override;
  void SetVolume(int voice, float volume) override;
  void SetMasterVolume(float volume) override;
  float masterVolume() const override { return master_; }

 private:
  struct Converted {
    std::shared_ptr<const AudioClip> clip;  // keeps the cache key alive
    std::vector<unsigned char> pcm;
    Mix_Chunk* chunk = nullptr;
  };
  struct Channel {
    int voice = 0;
  };

  SdlAudioDevice(int rate, unsigned short format, int channels);
  Mix_Chunk* chunkFor(const std::shared_ptr<const AudioClip>& clip);
  int channelOf(int voice) const;

  float master_ = 1.0f;
  int rate_;
  unsigned short format_;
  int channels_;
  std::unordered_map<const AudioClip*, std::unique_ptr<Converted>> chunks_;
  std::vector<Channel> mixChannels_;
  int nextVoice_ = 1;
};

// Installs the SDL device as the engine's sound service, or the headless one (with a log line)
// when sound cannot be opened.
void InstallAudio(Engine& engine);
// Hands the engine a headless sound device again, before SDL shuts down.
void UninstallAudio(Engine& engine);

}  // namespace cw::sdl

#pragma once
// The sound backend behind every AudioSource: an engine service. A voice is one playing clip;
// sources keep the handles of their voices.
#include <memory>

#include "platform/audio/audio_clip.hpp"

namespace cw {

class Engine;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // Starts the clip at volume 0..1; returns the voice's handle (> 0), or 0 when nothing plays.
  virtual int Play(std::shared_ptr<const AudioClip> clip, float volume, bool oneShot) = 0;
  virtual void Stop(int voice) = 0;
  virtual bool IsPlaying(int voice) const = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  // The volume of everything the device plays, 0..1 (the player's sound setting).
  virtual void SetMasterVolume(float volume) = 0;
  virtual float masterVolume() const = 0;
};

// The engine's sound service; a headless one is installed when the engine has none yet, so a
// scene plays silently without a sound card.
AudioDevice& Audio(Engine& engine);

}  // namespace cw

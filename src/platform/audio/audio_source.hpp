#pragma once
// A sound emitter on a scene object. `clip` is its main sound (Play, Stop); PlayOneShot lays
// another clip over it without touching the main one. `volume` (0..1) is read every frame and
// applies to every voice of the source, one-shots included.
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.hpp"
#include "platform/component.hpp"

namespace cw {

class AudioSource : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;
  float volume = 1.0f;

  // Restarts the main clip from its beginning; nothing without a clip.
  void Play();
  void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);
  // Stops the main clip and every one-shot of this source.
  void Stop();
  // The main clip is sounding.
  bool isPlaying() const;

 protected:
  void Update() override;
  void OnDisable() override { Stop(); }

 private:
  struct OneShot {
    int voice;
    float scale;
  };
  float clampedVolume() const;
  void forgetEnded();

  int mainVoice_ = 0;
  std::vector<OneShot> oneShots_;
  float appliedVolume_ = -1.0f;
};

}  // namespace cw

/*
 * Plays a source's sounds through the engine's audio device and keeps the voice handles: one for
 * the main clip, a list for one-shots. Update sends a new volume only when the clamped value
 * differs from appliedVolume_. Ended one-shots are dropped when another is started or a volume is
 * sent, not on each frame.
 */
#include "platform/audio/audio_source.hpp"

#include <algorithm>

#include "platform/audio/audio_device.hpp"
#include "platform/engine.hpp"

namespace cw {

float AudioSource::clampedVolume() const { return std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::forgetEnded() {
  AudioDevice& device = Audio(engine());
  std::erase_if(oneShots_, [&](const OneShot& s) { return !device.IsPlaying(s.voice); });
}

void AudioSource::Play() {
  if (!gameObject() || !clip) return;
  AudioDevice& device = Audio(engine());
  // The old voice must stop before its handle is overwritten, or nothing here could stop it any
  // more.
  if (mainVoice_) device.Stop(mainVoice_);
  mainVoice_ = device.Play(clip, clampedVolume(), false);
  appliedVolume_ = clampedVolume();
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
  if (!gameObject() || !oneShot) return;
  forgetEnded();
  const float scale = std::clamp(volumeScale, 0.0f, 1.0f);
  const int voice = Audio(engine()).Play(std::move(oneShot), clampedVolume() * scale, true);
  // Handle 0 means nothing plays, so it is not kept. The scale is stored for Update to reapply:
  // volume 0.5 with scale 0.4 plays at 0.2.
  if (voice) oneShots_.push_back({voice, scale});
}

void AudioSource::Stop() {
  // A silent source asks nothing of the device, so shutting down never installs one.
  if (!gameObject() || (!mainVoice_ && oneShots_.empty())) return;
  AudioDevice& device = Audio(engine());
  if (mainVoice_) device.Stop(mainVoice_);
  mainVoice_ = 0;
  for (const OneShot& s : oneShots_) device.Stop(s.voice);
  oneShots_.clear();
}

bool AudioSource::isPlaying() const {
  return gameObject() && mainVoice_ && Audio(engine()).IsPlaying(mainVoice_);
}

void AudioSource::Update() {
  const float v = clampedVolume();
  if (v == appliedVolume_) return;
  appliedVolume_ = v;
  AudioDevice& device = Audio(engine());
  if (mainVoice_) device.SetVolume(mainVoice_, v);
  forgetEnded();
  for (const OneShot& s : oneShots_) device.SetVolume(s.voice, v * s.scale);
}

}  // namespace cw

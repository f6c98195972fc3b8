/*
 * Imitates playback with the engine's clock alone: a voice is a map entry holding its volume and
 * the time its clip would end. Audio installs this device on first use when the engine has no
 * other.
 */
#include "platform/audio/null_audio_device.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/time.hpp"

namespace cw {

AudioDevice& Audio(Engine& engine) {
  if (AudioDevice* device = engine.service<AudioDevice>()) return *device;
  return *engine.SetService<AudioDevice>(std::make_unique<NullAudioDevice>(engine.time()));
}

int NullAudioDevice::Play(std::shared_ptr<const AudioClip> clip, float volume, bool oneShot) {
  if (!clip) return 0;
  // Ended voices are swept only here, so the map can still hold expired ones between starts; that
  // is why IsPlaying compares the time as well.
  std::erase_if(voices_, [this](const auto& v) { return v.second.endsAt <= clock_.preciseTime(); });
  // A long headless run keeps only the recent history.
  if (played_.size() >= kMaxRecorded) played_.erase(played_.begin(), played_.begin() + kMaxRecorded / 2);
  played_.push_back({clip->name, volume, oneShot});
  const int voice = nextVoice_++;
  voices_[voice] = {clock_.preciseTime() + clip->length(), volume};
  return voice;
}

void NullAudioDevice::Stop(int voice) { voices_.erase(voice); }

bool NullAudioDevice::IsPlaying(int voice) const {
  const auto it = voices_.find(voice);
  return it != voices_.end() && it->second.endsAt > clock_.preciseTime();
}

void NullAudioDevice::SetVolume(int voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

void NullAudioDevice::SetMasterVolume(float volume) { master_ = std::clamp(volume, 0.0f, 1.0f); }

float NullAudioDevice::volumeOf(int voice) const {
  // at() cannot throw here, because IsPlaying has just found the entry.
  return IsPlaying(voice) ? voices_.at(voice).volume : -1.0f;
}

}  // namespace cw

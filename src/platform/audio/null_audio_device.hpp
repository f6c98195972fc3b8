#pragma once
// The headless sound device: plays nothing, writes down every start, and counts a voice as
// playing until its clip's length of game time has passed. Tests assert on played().
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_device.hpp"

namespace cw {

class Time;

class NullAudioDevice : public AudioDevice {
 public:
  struct Played {
    std::string clip;
    float volume;
    bool oneShot;
  };

  static constexpr std::size_t kMaxRecorded = 4096;

  explicit NullAudioDevice(const Time& clock) : clock_(clock) {}

  int Play(std::shared_ptr<const AudioClip> clip, float volume, bool oneShot) override;
  void Stop(int voice) override;
  bool IsPlaying(int voice) const override;
  void SetVolume(int voice, float volume) override;
  void SetMasterVolume(float volume) override;
  float masterVolume() const override { return master_; }

  // The most recent starts, oldest first (at most kMaxRecorded).
  const std::vector<Played>& played() const { return played_; }
  // The volume a live voice plays at now; -1 when the voice has ended.
  float volumeOf(int voice) const;
  void clear() { played_.clear(); }

 private:
  struct Voice {
    double endsAt;
    float volume;
  };

  const Time& clock_;
  std::vector<Played> played_;
  std::unordered_map<int, Voice> voices_;
  int nextVoice_ = 1;
  float master_ = 1.0f;
};

}  // namespace cw

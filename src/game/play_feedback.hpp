#pragma once
// What the play character's moments look and sound like: a short red flash and a sound when it
// dies, a message and a sound when it takes a new checkpoint, and the landing sound's volume by
// the height fallen. The character calls it; the view parts are set up by the play scene.
#include <memory>

#include "game/feedback_tuning.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/component.hpp"

namespace cw {

class AudioSource;
class GameObject;
class UiImage;

class PlayFeedback : public Component {
 public:
  FeedbackTuning tuning;
  UiImage* flash = nullptr;        // a full-screen red picture; hidden when not flashing
  GameObject* message = nullptr;   // the checkpoint message; hidden when not shown
  AudioSource* audio = nullptr;
  std::shared_ptr<const AudioClip> deathSound;
  std::shared_ptr<const AudioClip> checkpointSound;

  void Died();
  void CheckpointTaken();
  float LandingVolume(float fall) const;

  // The flash's opacity now; 0 when it is over.
  float flashAlpha() const;
  bool messageShown() const { return messageLeft_ > 0.0f; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void play(const std::shared_ptr<const AudioClip>& clip);
  void show();

  float flashLeft_ = 0.0f;
  float messageLeft_ = 0.0f;
};

}  // namespace cw

/*
 * Runs two countdowns, one for the death flash and one for the checkpoint message, and derives
 * what is visible from them. Died and CheckpointTaken refill their countdown, update the view at
 * once and play a sound. Update drains both and show() brings the view objects in line.
 */
#include "game/play_feedback.hpp"

#include <algorithm>

#include "game/game_manager.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/ui_image.hpp"

namespace cw {

void PlayFeedback::Died() {
  flashLeft_ = tuning.flashSeconds;
  show();
  play(deathSound);
}

void PlayFeedback::CheckpointTaken() {
  messageLeft_ = tuning.messageSeconds;
  show();
  play(checkpointSound);
}

float PlayFeedback::LandingVolume(float fall) const { return cw::LandingVolume(fall, tuning); }

float PlayFeedback::flashAlpha() const {
  if (!(tuning.flashSeconds > 0.0f) || flashLeft_ <= 0.0f) return 0.0f;
  // Fades in a straight line: with flashSeconds at 0.4 and 0.1 left, the result is a quarter of
  // tuning.flashAlpha.
  return tuning.flashAlpha * std::min(1.0f, flashLeft_ / tuning.flashSeconds);
}

void PlayFeedback::Start() { show(); }

// Real time, so a paused game does not hold the flash on screen.
void PlayFeedback::Update() {
  const float dt = engine().time().unscaledDeltaTime();
  flashLeft_ = std::max(0.0f, flashLeft_ - dt);
  messageLeft_ = std::max(0.0f, messageLeft_ - dt);
  show();
}

void PlayFeedback::show() {
  if (flash) {
    const float alpha = flashAlpha();
    flash->color.a = alpha;
    if (flash->gameObject()->activeSelf() != (alpha > 0.0f)) flash->gameObject()->SetActive(alpha > 0.0f);
  }
  if (message && message->activeSelf() != messageShown()) message->SetActive(messageShown());
}

void PlayFeedback::play(const std::shared_ptr<const AudioClip>& clip) {
  if (!audio || !clip) return;
  const GameManager* gm = GameManager::Instance(engine());
  // Read at each play, so a changed sound setting counts from the next sound on.
  audio->volume = gm ? gm->settings.soundValue : 1.0f;
  audio->PlayOneShot(clip);
}

}  // namespace cw

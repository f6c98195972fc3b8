/*
 * Loads the feedback layout under a parent object, adds a PlayFeedback to its root and hands it
 * the tuning, the flash picture, the message and the sounds it works with.
 */
#include "app/play_feedback_view.hpp"

#include "game/play_feedback.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/engine.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_window_loader.hpp"

namespace cw {
namespace {
constexpr const char* kLayout = "ui/windows/play_feedback";
}  // namespace

PlayFeedback* BuildPlayFeedback(Engine& engine, GameObject* parent) {
  const UiWindow window = BuildUiWindow(engine, kLayout, parent);
  if (!window.root) return nullptr;
  auto* feedback = window.root->AddComponent<PlayFeedback>();
  feedback->tuning = LoadFeedbackTuning(engine.assets());
  feedback->flash = FindUiComponent<UiImage>(window.root, "Flash");
  feedback->message = FindUiElement(window.root, "Message");
  // The feedback gets one source for both clips, on the same root as itself.
  feedback->audio = window.root->AddComponent<AudioSource>();
  feedback->deathSound = LoadAudioClip(engine.assets(), "sounds/death");
  feedback->checkpointSound = LoadAudioClip(engine.assets(), "sounds/checkpoint");
  return feedback;
}

}  // namespace cw

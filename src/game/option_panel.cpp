/*
 * Moves option values between the widgets, GameManager's settings and the preference store. Start
 * fills the widgets from the settings. Each setter then writes one choice back into the settings,
 * and sound and graphics also go on to the audio device and the renderer. CloseOption(0) is the
 * step that writes the preferences, taking them from the settings and not from the widgets.
 */
#include "game/option_panel.hpp"

#include "game/game_manager.hpp"
#include "game/pref_keys.hpp"
#include "platform/audio/audio_device.hpp"
#include "platform/engine.hpp"
#include "platform/render/render_system.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/toggle.hpp"

namespace cw {

void ApplySoundVolume(Engine& engine, float volume) { Audio(engine).SetMasterVolume(volume); }

void OptionPanel::Start() {
  const GameManager* gm = GameManager::Instance(engine());
  if (!gm) return;
  if (Sound) Sound->SetValue(gm->settings.soundValue, false);
  // The slider holds a tenth of the setting: a sensitivity of 5 shows as 0.5, and SetSensitivity
  // multiplies by 10 to get back to 5.
  if (Sensitivity) Sensitivity->SetValue(gm->settings.mouseSensitivity / 10.0f, false);
  if (Ghost) Ghost->SetIsOn(gm->settings.ghost, false);
}

void OptionPanel::SetGraphics(int buttonID) {
  GameManager* gm = GameManager::Instance(engine());
  QualitySettings& quality = RenderSystem::Of(engine()).quality();
  // Only the presets the renderer has; a button bound to another index does nothing.
  if (!gm || buttonID < 0 || buttonID >= static_cast<int>(quality.names().size())) return;
  quality.SetQualityLevel(buttonID, true);
  gm->settings.qualityLevel = buttonID;
}

void OptionPanel::SetSoundLevel() {
  GameManager* gm = GameManager::Instance(engine());
  if (!gm || !Sound) return;
  gm->settings.soundValue = Sound->value();
  ApplySoundVolume(engine(), gm->settings.soundValue);
}

void OptionPanel::SetSensitivity() {
  GameManager* gm = GameManager::Instance(engine());
  if (gm && Sensitivity) gm->settings.mouseSensitivity = Sensitivity->value() * 10.0f;
}

void OptionPanel::SetGhost() {
  GameManager* gm = GameManager::Instance(engine());
  if (gm && Ghost) gm->settings.ghost = Ghost->isOn();
}

void OptionPanel::CloseOption(int buttonID) {
  if (buttonID == 1) {
    gameObject()->SetActive(false);
    return;
  }
  if (buttonID != 0) return;
  // Storing leaves the panel active, since only button 1 hides it. Ids other than 0 and 1 have
  // already returned without doing anything.
  const GameManager* gm = GameManager::Instance(engine());
  if (!gm) return;
  PreferenceStore& prefs = engine().prefs();
  prefs.SetFloat(PrefKeys::Sens, gm->settings.mouseSensitivity);
  prefs.SetFloat(PrefKeys::Sound, gm->settings.soundValue);
  prefs.SetInt(PrefKeys::Qual, gm->settings.qualityLevel);
  prefs.SetInt(PrefKeys::Ghost, gm->settings.ghost ? 1 : 0);
  prefs.Save();
}

}  // namespace cw

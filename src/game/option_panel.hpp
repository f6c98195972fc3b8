#pragma once
// The options: sound volume, look sensitivity, graphics quality and the ghost. Changes apply in memory at
// once; CloseOption(0) stores them, CloseOption(1) closes and keeps them for this run only.
#include "platform/component.hpp"

namespace cw {

class Slider;
class Toggle;

class OptionPanel : public Component {
 public:
  Slider* Sound = nullptr;        // 0..1
  Slider* Sensitivity = nullptr;  // 0..1, a tenth of the sensitivity
  Toggle* Ghost = nullptr;        // the ghost of the best run on built-in levels

  void SetGraphics(int buttonID);
  void SetSoundLevel();
  void SetSensitivity();
  void SetGhost();
  void CloseOption(int buttonID);

  void Start() override;
};

// Puts the stored sound setting on the sound device (at the start of a run, and from the slider).
void ApplySoundVolume(Engine& engine, float volume);

}  // namespace cw

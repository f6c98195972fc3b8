#pragma once
// Gives a level scene its look (see look_tuning.hpp): sets the renderer's sky, sun and fog when
// the scene starts and again whenever the view distance or the quality preset changes, and puts
// the renderer back to its plain defaults when the scene goes.
#include "game/look_tuning.hpp"
#include "platform/component.hpp"

namespace cw {

class SceneLook : public Component {
 public:
  LookTuning tuning;

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void apply();
  int appliedViewDistance_ = -1;
  int appliedQuality_ = -1;
};

}  // namespace cw

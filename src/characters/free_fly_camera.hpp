#pragma once
// A camera that flies freely: WASD or arrows move along the view, Space rises, Left Control sinks,
// Left Shift goes faster, the mouse looks around.
#include "platform/component.hpp"

namespace cw {

class AssetStore;

struct FreeFlyTuning {
  float speed = 10.0f;
  float fastSpeed = 28.0f;
  float lookSensitivity = 2.5f;
  float pitchLimit = 89.0f;
};

// Reads "tuning/free_camera"; missing or bad values keep their defaults (a missing or damaged file is logged).
FreeFlyTuning LoadFreeFlyTuning(const AssetStore& assets);

class FreeFlyCamera : public Component {
 public:
  FreeFlyTuning tuning;
  float yaw = 0.0f;    // degrees about +y
  float pitch = 0.0f;  // degrees, positive looks down

  void Start() override;
  void Update() override;
};

}  // namespace cw

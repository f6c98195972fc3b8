#pragma once
// The new-level dialog's ground-type toggle: flat ground or noise terrain for the next new level.
#include "platform/component.hpp"

namespace cw {

class TerrainSet : public Component {
 public:
  // Bound to the toggle: flips GameManager::Terrain.
  void Terrain();
};

}  // namespace cw

#pragma once
// Scrolls a material's texture every physics step; on the chunks' lava material all lava
// faces of the level flow together.
#include <memory>

#include "platform/component.hpp"
#include "platform/render/material.hpp"

namespace cw {

class LavaAnimation : public Component {
 public:
  std::shared_ptr<Material> lava;
  float speedMovement = 0.0f;
  bool movementY = false;
  bool movementX = false;

 protected:
  void FixedUpdate() override;
};

}  // namespace cw

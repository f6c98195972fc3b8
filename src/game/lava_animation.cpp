#include "game/lava_animation.hpp"

#include "platform/engine.hpp"

namespace cw {

void LavaAnimation::FixedUpdate() {
  if (!lava) return;
  const float step = speedMovement * engine().time().deltaTime();
  glm::vec2& offset = lava->mainTextureOffset;
  // Only an offset landing exactly on 1 wraps; any other value keeps growing, which the
  // repeating texture shows the same.
  if (movementY) {
    offset.y += step;
    if (offset.y == 1.0f) offset.y = 0.0f;
  }
  if (movementX) {
    offset.x += step;
    if (offset.x == 1.0f) offset.x = 0.0f;
  }
}

}  // namespace cw

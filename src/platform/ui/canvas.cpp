/*
 * Turns a screen size into a canvas scale, and starts the interface system.
 */
#include "platform/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/ui_system.hpp"

namespace cw {

float Canvas::ScaleFactor(glm::vec2 screenSize) const {
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenSize.x <= 0.0f ||
      screenSize.y <= 0.0f) {
    // A neutral scale keeps zero sizes out of the logarithms.
    return 1.0f;
  }
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float byWidth = std::log2(screenSize.x / referenceResolution.x);
  const float byHeight = std::log2(screenSize.y / referenceResolution.y);
  // 2560x720 against 1280x720 at 0.5 gives 2^0.5, about 1.41.
  return std::exp2(byWidth + (byHeight - byWidth) * match);
}

void Canvas::Awake() { UiSystem::Of(engine()); }

}  // namespace cw

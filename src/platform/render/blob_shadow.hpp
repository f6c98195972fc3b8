#pragma once
// A soft round shadow under a character, so a player can judge where a jump lands. The device
// darkens every upward-facing surface below the foot point by
//   opacity * (1 - smoothstep(0.3, 1, across / (radius * (1 + spread * height))))
//           * (1 - min(height / fadeHeight, 1))
// where across is the distance from the foot's vertical line and height how far the surface lies
// below the foot: a projection straight down, so it follows steps and ledges and needs no ground
// probe. Any object can carry one; the render system draws the nearest few.
#include <glm/vec3.hpp>

#include "platform/component.hpp"

namespace cw {

class BlobShadow : public Component {
 public:
  glm::vec3 foot{0.0f};  // in the object's own space: where it touches the ground
  float radius = 0.5f;
  float opacity = 0.5f;
  float fadeHeight = 8.0f;
  float spread = 0.08f;

  glm::vec3 worldFoot() const;

  // Signs in with the render system while enabled on an active object.
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace cw

#include "game/arrow_trail.hpp"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/game_object.hpp"
#include "platform/transform.hpp"

namespace cw {

void ArrowTrail::Start() {
  start_ = transform().position();
  apply();
}

// Never longer than the flight so far, so it does not poke out of the back of the shooter.
void ArrowTrail::Update() {
  shown_ = std::min(length, glm::distance(transform().position(), start_));
  apply();
}

void ArrowTrail::apply() {
  if (!trail) return;
  const bool visible = shown_ > 0.01f;
  if (trail->gameObject().activeSelf() != visible) trail->gameObject().SetActive(visible);
  glm::vec3 scale = trail->localScale();
  scale.x = std::max(shown_, 0.01f);
  trail->SetLocalScale(scale);
}

}  // namespace cw

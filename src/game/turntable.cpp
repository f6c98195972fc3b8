#include "game/turntable.hpp"

#include "platform/engine.hpp"

namespace cw {

void Turntable::Start() { start_ = transform().localEulerAngles(); }

void Turntable::Update() {
  angle_ += degreesPerSecond * engine().time().deltaTime();
  // Kept in one turn so a menu left open for hours does not lose precision.
  if (angle_ >= 360.0f) angle_ -= 360.0f;
  transform().SetLocalEulerAngles(start_ + glm::vec3(0.0f, angle_, 0.0f));
}

}  // namespace cw

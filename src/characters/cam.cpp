/*
 * Applies the mouse axis value unscaled as the turn angle, and leaves early in frames without the
 * button.
 */
#include "characters/cam.hpp"

#include "platform/engine.hpp"
#include "platform/input_axes.hpp"

namespace cw {
namespace {
constexpr int kSecondaryButton = 1;
}

void Cam::Update() {
  const Input& input = engine().input();
  if (!input.GetMouseButton(kSecondaryButton)) return;
  transform().Rotate(glm::vec3(0.0f, 1.0f, 0.0f), input.GetAxis(AxisNames::MouseX), Space::Self);
}

}  // namespace cw

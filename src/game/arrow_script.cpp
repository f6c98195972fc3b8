#include "game/arrow_script.hpp"

#include "game/fly_arrow.hpp"
#include "platform/engine.hpp"

namespace cw {
namespace {
// Arrows leave at the middle of the one-block-high shooter, not at its base.
constexpr float kMuzzleHeight = 0.5f;
}

void ArrowScript::Start() {
  rotation = transform().eulerAngles().y;
  pos = transform().position();
  StartCoroutine(shoot());
}

Routine ArrowScript::shoot() {
  for (;;) {
    co_await WaitForSeconds{time};
    fireOne();
  }
}

void ArrowScript::fireOne() {
  GameObject* copy = engine().Instantiate(arrow, glm::vec3(pos.x, pos.y + kMuzzleHeight, pos.z));
  if (!copy) return;
  copy->transform().Rotate(glm::vec3(0.0f, 1.0f, 0.0f), rotation, Space::World);
  copy->SetParent(gameObject());
  copy->AddComponent<FlyArrow>()->speed = speed;
}

}  // namespace cw

#include "characters/first_person_controller.hpp"
#include "game/game_manager.hpp"
#include "platform/transform.hpp"
#include "platform/physics/character_controller.hpp"
#include "world/world.hpp"

namespace cw {

// Probes stand on world axes around the capsule, not along the facing direction.

bool FirstPersonController::fatalAt(float x, float y, float z) const {
  return world && world->worldData && world->CheckIfVoxelFatal(glm::vec3(x, y, z));
}

// Two probes just outside the capsule along the world axis (dx, dz): at its centre and at its bottom.
bool FirstPersonController::sideFatal(float dx, float dz) const {
  const glm::vec3 p = transform().position();
  const float reach = m_CharacterController->radius + m_CharacterController->skinWidth;
  const float half = m_CharacterController->height / 2.0f;
  const float x = p.x + dx * reach;
  const float z = p.z + dz * reach;
  return fatalAt(x, p.y, z) || fatalAt(x, p.y - half, z);
}

bool FirstPersonController::frontDeath() const { return sideFatal(0.0f, 1.0f); }

bool FirstPersonController::backDeath() const { return sideFatal(0.0f, -1.0f); }

bool FirstPersonController::leftDeath() const { return sideFatal(-1.0f, 0.0f); }

bool FirstPersonController::rightDeath() const { return sideFatal(1.0f, 0.0f); }

// Four probes at height y, a little inside the corners of the capsule standing at p.
bool FirstPersonController::cornersFatal(glm::vec3 p, float y) const {
  const float inset = m_CharacterController->radius - 0.25f;
  return fatalAt(p.x - inset, y, p.z - inset) || fatalAt(p.x + inset, y, p.z - inset) ||
         fatalAt(p.x + inset, y, p.z + inset) || fatalAt(p.x - inset, y, p.z + inset);
}

bool FirstPersonController::BottomHazardCheck() const {
  const glm::vec3 p = transform().position();
  return cornersFatal(p, p.y - m_CharacterController->height / 2.0f - 0.2f);
}

bool FirstPersonController::TopHazardCheck() const {
  const glm::vec3 p = transform().position();
  return cornersFatal(p, p.y + m_CharacterController->height / 2.0f + 0.2f);
}

void FirstPersonController::DeathCheck() {
  if (!m_CharacterController) return;
  if (frontDeath() || backDeath() || leftDeath() || rightDeath() || BottomHazardCheck() || TopHazardCheck()) Die();
  const GameManager* gm = GameManager::Instance(engine());
  const float y = transform().position().y;
  if (gm && gm->notAirDie) {
    if (y <= 10.0f) Die();
  } else if (playerOffset.y - y > 20.0f) {
    Die();
    playerOffset.y = 0.0f;
  }
}

}  // namespace cw

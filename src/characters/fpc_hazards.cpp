#include <cmath>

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

bool FirstPersonController::frontDeath() const {
  const glm::vec3 p = transform().position();
  const float reach = m_CharacterController->radius + m_CharacterController->skinWidth;
  const float half = m_CharacterController->height / 2.0f;
  return fatalAt(p.x, p.y, p.z + reach) || fatalAt(p.x, p.y - half, p.z + reach);
}

bool FirstPersonController::backDeath() const {
  const glm::vec3 p = transform().position();
  const float reach = m_CharacterController->radius + m_CharacterController->skinWidth;
  const float half = m_CharacterController->height / 2.0f;
  return fatalAt(p.x, p.y, p.z - reach) || fatalAt(p.x, p.y - half, p.z - reach);
}

bool FirstPersonController::leftDeath() const {
  const glm::vec3 p = transform().position();
  const float reach = m_CharacterController->radius + m_CharacterController->skinWidth;
  const float half = m_CharacterController->height / 2.0f;
  return fatalAt(p.x - reach, p.y, p.z) || fatalAt(p.x - reach, p.y - half, p.z);
}

bool FirstPersonController::rightDeath() const {
  const glm::vec3 p = transform().position();
  const float reach = m_CharacterController->radius + m_CharacterController->skinWidth;
  const float half = m_CharacterController->height / 2.0f;
  return fatalAt(p.x + reach, p.y, p.z) || fatalAt(p.x + reach, p.y - half, p.z);
}

namespace {

template <class Fatal>
bool cornersFatal(glm::vec3 p, float inset, float y, Fatal&& fatal) {
  return fatal(p.x - inset, y, p.z - inset) || fatal(p.x + inset, y, p.z - inset) ||
         fatal(p.x + inset, y, p.z + inset) || fatal(p.x - inset, y, p.z + inset);
}

}  // namespace

bool FirstPersonController::BottomHazardCheck() const {
  const glm::vec3 p = transform().position();
  const float inset = m_CharacterController->radius - 0.25f;
  const float y = p.y - m_CharacterController->height / 2.0f - 0.2f;
  return cornersFatal(p, inset, y, [this](float x, float yy, float z) { return fatalAt(x, yy, z); });
}

bool FirstPersonController::TopHazardCheck() const {
  const glm::vec3 p = transform().position();
  const float inset = m_CharacterController->radius - 0.25f;
  const float y = p.y + m_CharacterController->height / 2.0f + 0.2f;
  return cornersFatal(p, inset, y, [this](float x, float yy, float z) { return fatalAt(x, yy, z); });
}

void FirstPersonController::DeathCheck() {
  if (!m_CharacterController) return;
  if (frontDeath() || backDeath() || leftDeath() || rightDeath() || BottomHazardCheck() || TopHazardCheck()) Die();
  const GameManager* gm = GameManager::Instance();
  const float y = transform().position().y;
  if (gm && gm->notAirDie) {
    if (y <= 10.0f) Die();
  } else if (playerOffset.y - y > 20.0f) {
    Die();
    playerOffset.y = 0.0f;
  }
}

}  // namespace cw

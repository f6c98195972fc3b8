// Another player's copy in a race: it moves by the velocity its network twin receives, lands
// and freezes as the owner reports, and makes its own footsteps; no input, probes or camera.
#include "characters/first_person_controller.hpp"
#include "game/game_manager.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/engine.hpp"
#include "platform/physics/character_controller.hpp"
#include "platform/render/camera_component.hpp"
#include "world/object_names.hpp"
#include "world/world.hpp"

namespace cw {

namespace {

float soundVolume(const Engine& engine) {
  const GameManager* gm = GameManager::Instance(engine);
  return gm ? gm->settings.soundValue : Settings{}.soundValue;
}

}  // namespace

void FirstPersonController::StartRemote() {
  m_CharacterController = gameObject()->GetComponent<CharacterController>();
  m_Jumping = false;
  m_StepCycle = 0.0f;
  m_NextStep = 0.0f;
  m_AudioSource = gameObject()->GetComponent<AudioSource>();
  if (m_AudioSource) m_AudioSource->volume = soundVolume(engine());
  if (GameObject* w = engine().Find(ObjectNames::World)) world = w->GetComponent<World>();
}

void FirstPersonController::UpdateRemote() {
  if (m_AudioSource) m_AudioSource->volume = soundVolume(engine());
  const bool isGrounded = grounded();
  const float y = transform().position().y;
  if (!isGrounded) fallTop_ = std::max(fallTop_, y);
  if (!m_PreviouslyGrounded && isGrounded) {
    StartCoroutine(m_JumpBob.DoBobCycle(engine().time()));
    PlayLandingSound(fallTop_ - y);
  }
  m_PreviouslyGrounded = isGrounded;
  if (isGrounded) fallTop_ = y;
  if (respawn) {
    if (!chek) {
      currentTimeRespawn = timeRespawn;
      chek = true;
    }
    currentTimeRespawn -= engine().time().deltaTime();
    if (currentTimeRespawn <= 0.0f) {
      respawn = false;
      chek = false;
    }
  }
}

void FirstPersonController::FixedUpdateRemote() {
  if (!m_CharacterController || !m_CharacterController->enabled()) return;
  const float dt = engine().time().fixedDeltaTime();
  m_CollisionSides = m_CharacterController->Move(m_MoveDir * dt);
  // The step cycle counts only while there is input; the owner's velocity stands for it here.
  m_Input = (m_MoveDir.x != 0.0f || m_MoveDir.z != 0.0f) ? glm::vec2(0.0f, 1.0f) : glm::vec2(0.0f);
  if (!respawn) ProgressStepCycle(m_IsWalking ? m_WalkSpeed : m_RunSpeed);
}

}  // namespace cw

namespace cw {

RaceCharacterState FirstPersonController::raceState() const {
  return {m_MoveDir, respawn, hisDead, m_IsWalking, m_Jumping, m_PreviouslyGrounded, willingness};
}

void FirstPersonController::SetRaceState(const RaceCharacterState& state) {
  m_MoveDir = state.moveDir;
  respawn = state.respawn;
  hisDead = state.dead;
  m_IsWalking = state.walking;
  m_Jumping = state.jumping;
  m_PreviouslyGrounded = state.previouslyGrounded;
  willingness = state.ready;
}

GameObject* FirstPersonController::cameraObject() const { return m_Camera ? m_Camera->gameObject() : nullptr; }

}  // namespace cw

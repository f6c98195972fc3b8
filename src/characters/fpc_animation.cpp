/*
 * Chooses the character's animation and plays its footstep, landing and single-clip sounds.
 * AnimationControll works out a state from input and the movement flags, while MP_Animation
 * receives it as a number; both end in ChangeAnimationState, which ignores repeats.
 * ProgressStepCycle builds up a running total and calls PlayFootStepAudio when it passes
 * m_NextStep, a threshold that PlayLandingSound moves as well.
 */
#include <glm/geometric.hpp>

#include "characters/first_person_controller.hpp"
#include "game/play_feedback.hpp"
#include "platform/anim/animator.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/engine.hpp"
#include "platform/physics/character_controller.hpp"
#include "platform/ui/control_bindings.hpp"

namespace cw {

void FirstPersonController::MP_Animation(int animState) {
  switch (animState) {
    case 0: ChangeAnimationState(AnimationStates::PLAYER_IDLE); break;
    case 1: ChangeAnimationState(AnimationStates::PLAYER_RUN); break;
    case 2: ChangeAnimationState(AnimationStates::PLAYER_JUMP); break;
    case 3: ChangeAnimationState(AnimationStates::PLAYER_SPRINT); break;
    case 4: ChangeAnimationState(AnimationStates::PLAYER_RUN_BACK); break;
    default: break;
  }
}

void FirstPersonController::ChangeAnimationState(const std::string& newState) {
  // Without this check, asking again for the running state would call Play on it again.
  if (newState == currentState) return;
  if (characterAnimation) characterAnimation->Play(newState);
  currentState = newState;
}

void FirstPersonController::AnimationControll() {
  const Input& input = engine().input();
  // The on-screen stick and the keyboard share the axis names, so one read covers both layers.
  const float vertical = input.GetAxis(ControlNames::Vertical);
  const float horizontal = input.GetAxis(ControlNames::Horizontal);
  const bool forward = vertical > 0.0f;
  const bool back = vertical < 0.0f;
  const bool side = horizontal != 0.0f;
  if (respawn) ChangeAnimationState(AnimationStates::PLAYER_IDLE);
  // In the air without a jump neither branch runs, so walking off a ledge keeps the last ground
  // animation.
  if (m_PreviouslyGrounded) {
    // The tests run in order of priority. Forward wins, so a forward diagonal runs or sprints;
    // then the Dush button gives a sprint even while walking; back comes last and also covers the
    // back diagonals.
    const char* state = AnimationStates::PLAYER_IDLE;
    if (m_IsWalking && forward) {
      state = AnimationStates::PLAYER_RUN;
    } else if (!m_IsWalking && forward) {
      state = AnimationStates::PLAYER_SPRINT;
    } else if (input.GetButton(ControlNames::Dush)) {
      state = AnimationStates::PLAYER_SPRINT;
    } else if (side && vertical == 0.0f) {
      state = AnimationStates::PLAYER_RUN;
    } else if (back) {
      state = AnimationStates::PLAYER_RUN_BACK;
    }
    ChangeAnimationState(state);
    if (m_Jumping) ChangeAnimationState(AnimationStates::PLAYER_JUMP);
  } else if (m_Jumping) {
    ChangeAnimationState(AnimationStates::PLAYER_JUMP);
  }
}

void FirstPersonController::ProgressStepCycle(float speed) {
  const float velocity = glm::length(m_CharacterController->velocity());
  if (velocity > 0.0f && (m_Input.x != 0.0f || m_Input.y != 0.0f)) {
    // The total grows with both real and nominal speed. Walking with velocity 5 and speed 5 at a
    // fixed step of 0.02 s adds (5 + 5) * 0.02 = 0.2.
    m_StepCycle += (velocity + speed * (m_IsWalking ? 1.0f : m_RunstepLenghten)) * engine().time().fixedDeltaTime();
  }
  if (!(m_StepCycle > m_NextStep)) return;
  m_NextStep = m_StepCycle + m_StepInterval;
  PlayFootStepAudio();
}

void FirstPersonController::PlayFootStepAudio() {
  if (!grounded() || !m_AudioSource || m_FootstepSounds.size() < 2) return;
  // Slot 0 holds the clip played last, put there by the swap below, so drawing from 1 upwards
  // avoids the same sound twice in a row. That is why at least two clips are required.
  const int n = engine().random().Range(1, static_cast<int>(m_FootstepSounds.size()));
  m_AudioSource->PlayOneShot(m_FootstepSounds[static_cast<std::size_t>(n)]);
  std::swap(m_FootstepSounds[static_cast<std::size_t>(n)], m_FootstepSounds[0]);
}

void FirstPersonController::PlayClip(const std::shared_ptr<const AudioClip>& clip) {
  if (!m_AudioSource || !clip) return;
  m_AudioSource->clip = clip;
  m_AudioSource->Play();
}

void FirstPersonController::PlayLandingSound(float fall) {
  // Without feedback every landing thuds alike; with it a step is silent and a drop is loud.
  const float volume = feedback ? feedback->LandingVolume(fall) : 1.0f;
  if (volume > 0.0f && m_AudioSource && m_LandSound) m_AudioSource->PlayOneShot(m_LandSound, volume);
  // Puts the next footstep half a unit of the cycle away, so it does not sound on top of the
  // landing.
  m_NextStep = m_StepCycle + 0.5f;
}

}  // namespace cw

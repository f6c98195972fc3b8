#pragma once
// The character the player runs with: moves on the capsule mover against the chunk colliders,
// reads the on-screen controls, walks, runs, dashes, jumps, is bounced and pushed, dies on fatal
// blocks and long falls, freezes after death or a restart, records checkpoints and finishes.
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "characters/mouse_look.hpp"
#include "game/arrow_target.hpp"
#include "game/race_character.hpp"
#include "game/run_subject.hpp"
#include "platform/component.hpp"
#include "platform/effects/curve_controlled_bob.hpp"
#include "platform/effects/fov_kick.hpp"
#include "platform/effects/lerp_controlled_bob.hpp"
#include "platform/physics/physics_types.hpp"
#include "world/world_character.hpp"

namespace cw {

class Animator;
struct AudioClip;
class AudioSource;
class CameraComponent;
class CharacterController;
class Collider;
class PlayFeedback;
class PlayerSync;
class Rigidbody;
class World;

namespace AnimationStates {
inline constexpr const char* PLAYER_IDLE = "idle1";
inline constexpr const char* PLAYER_RUN = "Run";
inline constexpr const char* PLAYER_RUN_BACK = "RunBack";
inline constexpr const char* PLAYER_SPRINT = "Sprint";
inline constexpr const char* PLAYER_JUMP = "Jump";
}  // namespace AnimationStates

class FirstPersonController : public Component,
                              public WorldCharacter,
                              public ArrowTarget,
                              public RunSubject,
                              public RaceCharacter {
 public:
  bool m_IsWalking = true;
  bool m_IsRun = false;
  float m_WalkSpeed = 5.0f;
  float m_RunSpeed = 9.0f;
  float m_RunstepLenghten = 0.7f;
  float m_JumpSpeed = 8.5f;
  float pushPower = 14.0f;
  float pushOffset = -8.0f;
  float trampolinePowerDivider = 2.4f;
  float boostJump = 1.5f;
  float m_StickToGroundForce = 10.0f;
  float m_GravityMultiplier = 2.0f;
  MouseLook m_MouseLook;
  bool m_UseFovKick = true;
  FovKick m_FovKick;
  bool m_UseHeadBob = true;
  CurveControlledBob m_HeadBob;
  LerpControlledBob m_JumpBob;
  float m_StepInterval = 5.0f;
  std::vector<std::shared_ptr<const AudioClip>> m_FootstepSounds;
  std::shared_ptr<const AudioClip> m_JumpSound;
  std::shared_ptr<const AudioClip> m_LandSound;
  glm::vec3 thirdPersonCamOffset{0.0f, 1.5f, -4.0f};
  glm::vec3 firstPersonCamOffset{0.0f};
  bool thirdPersonMode = false;
  float fixDistanceCamera = 0.0f;
  float currentDistanceCamera = 0.0f;
  float rotate = 0.0f;
  Animator* characterAnimation = nullptr;
  CameraComponent* m_Camera = nullptr;
  bool m_Jump = false;
  float m_YRotation = 0.0f;
  glm::vec2 m_Input{0.0f};
  glm::vec3 m_MoveDir{0.0f};
  CharacterController* m_CharacterController = nullptr;
  Rigidbody* m_Rigidbody = nullptr;
  CollisionFlags m_CollisionSides = CollisionFlags::None;
  bool m_PreviouslyGrounded = false;
  glm::vec3 m_OriginalCameraPosition{0.0f};
  glm::vec3 pushDirection{0.0f};
  float m_StepCycle = 0.0f;
  float m_NextStep = 0.0f;
  bool m_Jumping = false;
  AudioSource* m_AudioSource = nullptr;
  World* world = nullptr;
  glm::vec3 push{0.0f};
  float resultingValuePush = 0.0f;
  glm::vec3 playerOffset{0.0f};
  bool calculateDistanceFlag = false;
  Component* lookOrbit = nullptr;
  bool increaseControll = false;
  GameObject* lookAtPoint = nullptr;
  bool hitReaction = false;
  bool hisDead = false;
  bool respawn = false;
  bool resolution = false;
  bool willingness = false;
  GameObject* finishScreen = nullptr;
  GameObject* addingCash = nullptr;
  GameObject* body = nullptr;
  GameObject* menu = nullptr;
  GameObject* smallLoding = nullptr;
  GameObject* gamePlay = nullptr;
  float timeRespawn = 2.0f;
  float currentTimeRespawn = 0.0f;
  bool chek = false;
  PlayerSync* playerSync = nullptr;
  std::string currentState;

  // Set once the finish trigger was entered (tests and the overlay read it).
  bool finished = false;
  // The flash, message and sounds of deaths, checkpoints and landings; none in tests that
  // build a bare character.
  PlayFeedback* feedback = nullptr;

  // The view button's switch: the pitch limits of the view and whether the body is shown.
  void SetThirdPersonMode(bool on);

  void MP_Animation(int animState);
  void ChangeAnimationState(const std::string& newState);

  bool frontDeath() const;
  bool backDeath() const;
  bool leftDeath() const;
  bool rightDeath() const;
  bool BottomHazardCheck() const;
  bool TopHazardCheck() const;
  void DeathCheck();

  // What the world drives.
  bool hasDied() const override { return hisDead; }
  void ClearDeath() override { hisDead = false; }
  bool Activate(bool activate, bool start) override;
  // The pause panel takes the keys: frozen, the character neither reads input nor moves.
  void Freeze(bool frozen) override { frozen_ = frozen; }
  void Place(glm::vec3 position) override;
  void Halt() override;
  GameObject* finishWindow() const override { return finishScreen; }
  LevelTitleDisplay* levelTitle() const override;

  void ArmArrowHit() override { hitReaction = true; }

  RaceCharacterState raceState() const override;
  void SetRaceState(const RaceCharacterState& state) override;
  void SetResolution(bool mayMove) override { resolution = mayMove; }
  bool resolutionGranted() const override { return resolution; }
  bool ready() const override { return willingness; }
  void PlayNetAnimation(int animationId) override { MP_Animation(animationId); }
  void UseAnimator(Animator* animator) override { characterAnimation = animator; }
  void AttachTwin(PlayerSync* twin) override { playerSync = twin; }
  GameObject* cameraObject() const override;
  void ClearDead() override { hisDead = false; }

  // In a race the character also stands still until the start.
  bool frozen() const override { return respawn || (!isLocalOffline() && !resolution); }
  const std::string& animationState() const override { return currentState; }

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider* other) override;
  void OnControllerColliderHit(const ControllerColliderHit& hit) override;

 private:
  bool isLocalOffline() const;
  // Another player's copy in a race: driven by what its network twin receives.
  bool remoteCopy() const;
  void StartRemote();
  void UpdateRemote();
  void FixedUpdateRemote();
  float GetInput();
  void RotateView();
  void Die();
  void Push();
  void TrampolineCheck(const GameObject* underFeet);
  void ProgressStepCycle(float speed);
  void PlayFootStepAudio();
  void PlayClip(const std::shared_ptr<const AudioClip>& clip);
  // fall: how far the character came down since it last stood or was placed.
  void PlayLandingSound(float fall);
  void UpdateCameraPosition(float speed);
  float ThirdPersonCameraDistance();
  glm::vec3 NewRotPositionCamera(float d);
  void AnimationControll();
  void FinishSequence();
  bool fatalAt(float x, float y, float z) const;
  bool sideFatal(float dx, float dz) const;
  bool cornersFatal(glm::vec3 p, float y) const;
  // The parent of the collider (triggers too) up to 0.2 below the capsule's bottom, or null.
  GameObject* parentUnderFeet() const;
  glm::vec3 gravity() const;
  bool grounded() const;

  // The highest point of the current flight, in frame samples; the landing sound's height.
  float fallTop_ = 0.0f;

  // The pause panel's freeze, apart from the respawn freeze.
  bool frozen_ = false;
};

}  // namespace cw

/*
 * Runs the character on two clocks. Update handles the view, the jump button, landings, deaths and
 * the respawn countdown once per frame; FixedUpdate turns input into m_MoveDir and passes it to
 * the capsule mover once per physics step. They meet in m_Jump, m_Jumping, m_MoveDir and respawn.
 * Start, Update and FixedUpdate each divert another player's copy to the Remote methods. In a race
 * the twin must be attached before Start, because Start finds the mover that FixedUpdate needs.
 */
#include "characters/first_person_controller.hpp"

#include <algorithm>

#include <glm/geometric.hpp>

#include "game/finish_sequence.hpp"
#include "game/game_manager.hpp"
#include "game/fly_arrow.hpp"
#include "game/play_feedback.hpp"
#include "game/trampoline_spring.hpp"
#include "world/object_names.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/anim/animator.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/net/network_view.hpp"
#include "platform/physics/character_controller.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/camera_component.hpp"
#include "platform/ui/control_bindings.hpp"
#include "world/world.hpp"

namespace cw {

namespace {

const Settings& settingsOf(const Engine& engine) {
  // A static default lets the function return a reference that stays valid even when there is no
  // game manager.
  static const Settings fallback;
  const GameManager* gm = GameManager::Instance(engine);
  return gm ? gm->settings : fallback;
}

}  // namespace

bool FirstPersonController::isLocalOffline() const {
  const GameManager* gm = GameManager::Instance(engine());
  // Without a game manager the character counts as offline, so it can run on its own.
  return !gm || !gm->online;
}

bool FirstPersonController::remoteCopy() const {
  if (isLocalOffline() || !playerSync) return false;
  const auto* view = gameObject()->GetComponent<NetworkView>();
  // A character without a network view counts as the player's own.
  return view && !view->isMine();
}

glm::vec3 FirstPersonController::gravity() const { return PhysicsWorld::Of(engine()).gravity(); }

bool FirstPersonController::grounded() const { return m_CharacterController && m_CharacterController->isGrounded(); }

void FirstPersonController::Start() {
  // In a race a copy without its network twin does nothing; the race connects it.
  if (!isLocalOffline() && !playerSync) return;
  if (remoteCopy()) {
    StartRemote();
    return;
  }
  m_CharacterController = gameObject()->GetComponent<CharacterController>();
  m_Rigidbody = gameObject()->GetComponent<Rigidbody>();
  if (m_Camera) {
    m_OriginalCameraPosition = m_Camera->transform().localPosition();
    m_FovKick.Setup(m_Camera);
    m_HeadBob.Setup(m_Camera->transform(), m_StepInterval);
  }
  m_Jumping = false;
  m_StepCycle = 0.0f;
  m_NextStep = 0.0f;
  m_AudioSource = gameObject()->GetComponent<AudioSource>();
  if (m_AudioSource) m_AudioSource->volume = settingsOf(engine()).soundValue;
  if (m_Camera) m_MouseLook.Init(transform(), m_Camera->transform());
  if (GameObject* w = engine().Find(ObjectNames::World)) world = w->GetComponent<World>();
  // Only the horizontal part counts: the default offset (0, 1.5, -4) gives a distance of 4.
  fixDistanceCamera = glm::length(glm::vec3(thirdPersonCamOffset.x, 0.0f, thirdPersonCamOffset.z));

  GameObject* bodyObject = gameObject()->FindChild(ObjectNames::Body);
  if (!bodyObject) return;
  Log::Write(bodyObject->name() + "?????");
  const GameManager* gm = GameManager::Instance(engine());
  const int skin = gm ? gm->setSkinIndex : 0;
  GameObject* chosen = bodyObject->GetChild(skin);
  // Exactly one skin should show. If the chosen one is not already active, the first active one is
  // switched off in its favour. With no active skin at all, the method ends here without setting
  // characterAnimation.
  if (!chosen || !chosen->activeSelf()) {
    GameObject* shown = nullptr;
    for (int i = 0; i < bodyObject->childCount() && !shown; ++i) {
      if (bodyObject->GetChild(i)->activeSelf()) shown = bodyObject->GetChild(i);
    }
    if (!shown) return;
    shown->SetActive(false);
    if (!chosen) return;
    chosen->SetActive(true);
  }
  // The body is hidden in first person, and its skins with it.
  characterAnimation = chosen->GetComponentInChildren<Animator>(true);
}

void FirstPersonController::RotateView() {
  if (!m_Camera) return;
  m_MouseLook.LookRotation(transform(), m_Camera->transform(), thirdPersonMode,
                           thirdPersonMode && lookAtPoint ? &lookAtPoint->transform() : nullptr, engine().input(),
                           settingsOf(engine()).mouseSensitivity, engine().time().deltaTime());
}

void FirstPersonController::Update() {
  if (frozen_) return;
  if (!isLocalOffline() && !playerSync) return;
  if (remoteCopy()) {
    UpdateRemote();
    return;
  }
  Input& input = engine().input();
  if (m_AudioSource) m_AudioSource->volume = settingsOf(engine()).soundValue;
  RotateView();

  const bool mayJump = isLocalOffline() || resolution;
  // The press is seen in a single frame, but the jump happens in the next physics step, so m_Jump
  // holds it until then. The !m_Jump test keeps a later frame from overwriting a waiting press
  // with false.
  if (mayJump && !respawn && !m_Jump && !m_Jumping) m_Jump = input.GetButtonDown(ControlNames::Jump);

  const bool isGrounded = grounded();
  const float y = transform().position().y;
  if (!isGrounded) fallTop_ = std::max(fallTop_, y);
  if (!m_PreviouslyGrounded && isGrounded) {
    StartCoroutine(m_JumpBob.DoBobCycle(engine().time()));
    // Must come before fallTop_ is reset below. A flight that peaked at 12 and lands at 9 reports
    // a fall of 3.
    PlayLandingSound(fallTop_ - y);
    m_MoveDir.y = 0.0f;
    m_Jumping = false;
  }
  // Walking off an edge: on the ground the vertical speed was held at -m_StickToGroundForce, and
  // without this reset the fall would begin at that speed instead of from rest.
  if (!isGrounded && !m_Jumping && m_PreviouslyGrounded) m_MoveDir.y = 0.0f;
  m_PreviouslyGrounded = isGrounded;
  if (isGrounded) fallTop_ = y;

  if (input.GetButtonDown(ControlNames::ThirdPerson)) SetThirdPersonMode(!thirdPersonMode);

  // Checked before the countdown, so a death found in this frame starts its freeze in the same
  // frame.
  DeathCheck();

  if (respawn) {
    // chek marks the countdown as loaded. Another death while it runs does not load it again, so
    // the freeze still ends timeRespawn seconds after it began.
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

void FirstPersonController::SetThirdPersonMode(bool on) {
  m_MouseLook.MinimumX = on ? -20.0f : -90.0f;
  m_MouseLook.MaximumX = on ? 70.0f : 90.0f;
  if (body) body->SetActive(on);
  thirdPersonMode = on;
}

float FirstPersonController::GetInput() {
  Input& input = engine().input();
  const float horizontal = input.GetAxis(ControlNames::Horizontal);
  const float vertical = input.GetAxis(ControlNames::Vertical);
  const bool wasWalking = m_IsWalking;
  const bool dash = input.GetButton(ControlNames::Dush);
  m_IsWalking = !(input.GetKey(Key::LeftShift) || input.GetButton(ControlNames::Sprint) || dash);
  const float speed = m_IsWalking ? m_WalkSpeed : m_RunSpeed;
  // A dash overrides the forward axis with full ahead and also counts as running. The length is
  // then capped at 1, so a diagonal (1, 1) becomes about (0.71, 0.71).
  m_Input = glm::vec2(horizontal, dash ? 1.0f : vertical);
  if (glm::length(m_Input) > 1.0f) m_Input = glm::normalize(m_Input);
  if (m_IsWalking != wasWalking && m_UseFovKick && m_CharacterController &&
      glm::length(m_CharacterController->velocity()) > 0.0f) {
    // The running kick is stopped before the opposite one starts, so two of them never drive the
    // view angle at once.
    StopAllCoroutines();
    StartCoroutine(m_IsWalking ? m_FovKick.KickDown() : m_FovKick.KickUp());
  }
  return speed;
}

void FirstPersonController::FixedUpdate() {
  // Tested before the pause freeze, so another player's copy keeps its fixed steps while this
  // character is frozen.
  if (remoteCopy()) {
    FixedUpdateRemote();
    return;
  }
  if (frozen_) return;
  if (!isLocalOffline() && (!playerSync || !resolution)) return;
  if (!m_CharacterController) return;
  const float dt = engine().time().fixedDeltaTime();
  const glm::vec3 position = transform().position();
  if (respawn) {
    const float speed = GetInput();
    UpdateCameraPosition(speed);
    // Assigned, not added, so the frozen character sinks at a steady speed with no sideways
    // motion. With a gravity of -10 and a step of 0.02, that is -10 * 5 * 2 * 0.02 = -2 units per
    // second.
    m_MoveDir = gravity() * 5.0f * m_GravityMultiplier * dt;
    if (position.y > playerOffset.y) playerOffset = position;
    m_CollisionSides = m_CharacterController->Move(m_MoveDir * dt);
    AnimationControll();
    return;
  }
  const float speed = GetInput();
  glm::vec3 desiredMove = transform().forward() * m_Input.y + transform().right() * m_Input.x;
  const float radius = m_CharacterController->radius;
  const float height = m_CharacterController->height;
  RaycastHit ground;
  if (PhysicsWorld::Of(engine()).SphereCast(position, radius, glm::vec3(0, -1, 0), height / 2.0f, ground,
                                            QueryTriggers::Ignore)) {
    // Removes the part of the move that points into or out of the ground, leaving one that runs
    // along the slope. On level ground the normal is straight up and nothing changes.
    desiredMove = desiredMove - ground.normal * glm::dot(desiredMove, ground.normal);
  }
  // The test avoids dividing by zero when there is no input. Since the result has length 1, a
  // half-tilted stick moves at the same speed as a full one. On a 45 degree climb the horizontal
  // part is about 0.71, so a walk at 5 covers about 3.5 units per second sideways.
  if (glm::dot(desiredMove, desiredMove) > 0.0f) desiredMove = glm::normalize(desiredMove);
  m_MoveDir.x = desiredMove.x * speed;
  m_MoveDir.z = desiredMove.z * speed;

  // Nothing moves before the move below, so one probe serves the fall height and the trampoline.
  const GameObject* underFeet = parentUnderFeet();
  if (grounded()) {
    // A constant downward speed keeps the capsule touching the ground over small steps and slopes;
    // a waiting jump replaces it below.
    m_MoveDir.y = -m_StickToGroundForce;
    // playerOffset stays untouched on a trampoline, so it still holds the peak of the flight that
    // led there, which TrampolineCheck turns into the bounce.
    if (underFeet && underFeet->tag() != Tags::Trampoline) playerOffset = position;
    if (m_Jump) {
      m_MoveDir.y = m_JumpSpeed;
      PlayClip(m_JumpSound);
      m_Jump = false;
      m_Jumping = true;
    }
  } else {
    m_MoveDir += gravity() * m_GravityMultiplier * dt;
    if (position.y > playerOffset.y) playerOffset = position;
  }
  // Order matters: Push adds to the horizontal speed set above, and a trampoline then replaces the
  // whole vector, dropping the push for this step. Both must come before Move to take effect in
  // it.
  Push();
  TrampolineCheck(underFeet);
  m_CollisionSides = m_CharacterController->Move(m_MoveDir * dt);
  ProgressStepCycle(speed);
  UpdateCameraPosition(speed);
  AnimationControll();
}

void FirstPersonController::Push() {
  const float dt = engine().time().fixedDeltaTime();
  if (resultingValuePush > pushOffset) {
    // pushOffset is negative and serves as the decay rate: from 14 at 8 per second, the push drops
    // below 1 after about 1.6 seconds and is set to zero. At zero each step dips below and is
    // reset, so it rests there.
    resultingValuePush += dt * pushOffset;
    if (resultingValuePush < 1.0f) resultingValuePush = 0.0f;
  }
  m_MoveDir += pushDirection * resultingValuePush * dt;
}

GameObject* FirstPersonController::parentUnderFeet() const {
  const glm::vec3 position = transform().position();
  // The caller must have checked m_CharacterController. With a height of 1.8 and a centre at 10,
  // the ray runs from 9.1 down to 8.9. The parent is returned because the tags sit on it and not
  // on the collider's own object.
  const glm::vec3 feetPos(position.x, position.y - m_CharacterController->height / 2.0f, position.z);
  RaycastHit feet;
  if (!PhysicsWorld::Of(engine()).Raycast(feetPos, glm::vec3(0, -1, 0), 0.2f, feet, QueryTriggers::Collide) ||
      !feet.collider) {
    return nullptr;
  }
  return feet.collider->gameObject()->parent();
}

void FirstPersonController::TrampolineCheck(const GameObject* underFeet) {
  if (!underFeet || underFeet->tag() != Tags::Trampoline) return;
  const float y = playerOffset.y;
  // The height is the world height of the peak, not the distance fallen. A peak of 10 gives a
  // speed of 15; from 15 upwards the divider applies, so a peak of 24 gives 10.
  const float bounce = y < 15.0f ? y * boostJump : y / trampolinePowerDivider;
  m_MoveDir = glm::vec3(0.0f, bounce, 0.0f);
  m_Jumping = true;
  if (auto* spring = underFeet->GetComponent<TrampolineSpring>()) spring->Bounce();
}

void FirstPersonController::OnTriggerEnter(Collider* other) {
  if (!other) return;
  // Another player's copy: its owner's game reacts to what it touches.
  if (!isLocalOffline() && (!playerSync || remoteCopy())) return;
  const GameManager* gm = GameManager::Instance(engine());
  if (isLocalOffline()) Log::Write("Finish" + std::to_string(gm ? gm->ID : 0));
  GameObject* parent = other->gameObject()->parent();
  if (!parent) return;
  if (parent->tag() == Tags::Finish) FinishSequence();
  if (parent->tag() == Tags::CheckPoint && world) {
    // The spawn point lies two units above the checkpoint's origin: one at height 10 respawns the
    // character at 12.
    const glm::vec3 spawn = parent->transform().position() + glm::vec3(0.0f, 2.0f, 0.0f);
    // Standing in the checkpoint one respawns at is no news.
    const bool news = world->checkPointSpawn != spawn;
    // Stored only after the comparison above, which would otherwise always find the two equal.
    world->checkPointSpawn = spawn;
    if (news && feedback) feedback->CheckpointTaken();
  }
  if (parent->tag() == Tags::Arrow && hitReaction) {
    resultingValuePush = pushPower;
    if (auto* arrow = other->gameObject()->GetComponent<FlyArrow>()) pushDirection = arrow->direction;
    // One hit per arming: further arrows do nothing until ArmArrowHit sets the flag again.
    hitReaction = false;
  }
}

void FirstPersonController::FinishSequence() {
  finished = true;
  // Before "::" the language looks only for types and namespaces, so this does not refer to the
  // method itself. When Run returns false the character keeps moving, though finished is already
  // set.
  if (!FinishSequence::Run(engine(), {finishScreen, addingCash})) return;
  // The finish window stops the character until a button moves on.
  Halt();
}

bool FirstPersonController::Activate(bool activate, bool start) {
  // Looked up afresh, so the call also works before Start has filled m_CharacterController.
  // Without a mover nothing is changed and the caller gets false.
  auto* mover = gameObject()->GetComponent<CharacterController>();
  if (!mover) return false;
  mover->SetEnabled(activate);
  SetEnabled(activate);
  if (!start && thirdPersonMode && body) body->SetActive(activate);
  willingness = activate;
  if (GameObject* second = gameObject()->GetChild(1)) second->SetActive(activate);
  // Anything but the first activation begins with the respawn freeze. Switching off also withdraws
  // the permission to move, which in a race must then be granted again through SetResolution.
  if (!start) respawn = true;
  if (!start && !activate) resolution = false;
  return true;
}

void FirstPersonController::Place(glm::vec3 position) {
  transform().SetPosition(position);
  // Restarts the fall measurement at the new spot; otherwise being moved from height 40 to 10
  // would sound like a landing from 30.
  fallTop_ = position.y;
}

void FirstPersonController::Halt() {
  SetEnabled(false);
  if (auto* mover = gameObject()->GetComponent<CharacterController>()) mover->SetEnabled(false);
}

LevelTitleDisplay* FirstPersonController::levelTitle() const {
  return gamePlay ? gamePlay->GetComponent<LevelTitleDisplay>() : nullptr;
}

void FirstPersonController::OnControllerColliderHit(const ControllerColliderHit& hit) {
  // An exact comparison, not a flag test: contact below together with a side still pushes the
  // body. Bodies merely stood on get no push.
  if (m_CollisionSides == CollisionFlags::Below) return;
  Rigidbody* bodyHit = hit.rigidbody;
  if (!bodyHit || bodyHit->isKinematic) return;
  // A tenth of the speed becomes the impulse, so running into a body at 5 units per second gives
  // it 0.5.
  bodyHit->AddForceAtPosition(m_CharacterController->velocity() * 0.1f, hit.point, ForceMode::Impulse);
}

void FirstPersonController::Die() {
  // The fall rule may follow a probe in the same check: one death, one flash.
  if (!hisDead && feedback) feedback->Died();
  hisDead = true;
  m_MoveDir = glm::vec3(0.0f);
  respawn = true;
  // A jump pressed just before the death would otherwise fire once the freeze ends.
  m_Jump = false;
  m_Jumping = false;
  m_IsWalking = true;
}

}  // namespace cw

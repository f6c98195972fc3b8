/*
 * Drives the editor character: Update reads input, turns the view and runs the cursor and editing
 * steps, while FixedUpdate turns the stored input into movement. The two meet in fields such as
 * horizontal, vertical, up, isSprinting and jumpRequest. In editing mode the cursor and editing
 * actions run; outside it the death probes and trigger volumes take their place. Once hisDead is
 * set, Update skips input and editing until the world calls ClearDeath. The world also places,
 * freezes, halts and switches the character through the overrides here.
 */
#include "editor/player.hpp"

#include <algorithm>
#include <sstream>
#include <string>

#include "game/fly_arrow.hpp"
#include "game/game_manager.hpp"
#include "game/tuning_file.hpp"
#include "platform/cursor.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/render_system.hpp"
#include "platform/ui/control_bindings.hpp"
#include "world/object_names.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

// Asked for on each frame, so a changed setting takes effect at once; a scene without a game
// manager uses the default.
float sensitivityOf(const Engine& engine) {
  const GameManager* gm = GameManager::Instance(engine);
  return gm ? gm->settings.mouseSensitivity : SettingDefaults::mouseSensitivity;
}

// Numbers in log lines as people write them: 1, 0.5, -1.
std::string plain(float value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Straight up and straight down: beyond them the view would turn over.
constexpr float kPitchLimit = 90.0f;
// The fly keys ramp the vertical speed up to the on-screen buttons' full speed.
constexpr float kFlyKeyStep = 0.05f;

}  // namespace

void ApplyEditorPlayerTuning(const AssetStore& assets, Player& p) {
  const TuningFile doc(assets, "tuning/editor_player");
  doc.Read("walkSpeed", p.walkSpeed);
  doc.Read("sprintSpeed", p.sprintSpeed);
  doc.Read("jumpForce", p.jumpForce);
  doc.Read("gravity", p.gravity);
  doc.Read("pushPower", p.pushPower);
  doc.Read("pushOffset", p.pushOffset);
  doc.Read("checkDistanse", p.checkDistanse);
  doc.Read("playerWidth", p.playerWidth);
  doc.Read("checkIncrement", p.checkIncrement);
  doc.Read("reach", p.reach);
  doc.Read("hitReaction", p.hitReaction);
  doc.Read("thirdPersonCamOffset", p.thirdPersonCamOffset);
  doc.Read("firstPersonCamOffset", p.firstPersonCamOffset);
  doc.Read("capsuleHeight", p.capsuleHeight);
  int undoSteps = static_cast<int>(p.history.capacity);
  doc.Read("undoSteps", undoSteps);
  // At least one step is kept: 0 or -5 in the file becomes 1. Without the limit, a negative number
  // cast to size_t would turn into a huge capacity and the history would never be trimmed.
  p.history.capacity = static_cast<std::size_t>(std::max(undoSteps, 1));
}

void Player::Start() {
  RenderSystem::Of(engine()).quality().targetFrameRate = 60;
  world = World::Instance(engine());
  // The mode is copied once here, and the later choices between editing and playing go by this
  // copy. Without a world it is false.
  modeCreative = world && world->mode;
  if (!modeCreative) {
    if (highlightBlock) highlightBlock->SetActive(false);
    if (placeBlock) placeBlock->SetActive(false);
    // The physics probes outside editing mode need a body for the trigger volumes to notice.
    auto* capsule = gameObject()->AddComponent<CapsuleCollider>();
    // The centre sits at half the height, so the capsule stands on the character's position:
    // height 2 gives a centre at y = 1 and a span from 0 to 2.
    capsule->height = capsuleHeight;
    capsule->radius = playerWidth;
    capsule->center = glm::vec3(0.0f, capsuleHeight / 2.0f, 0.0f);
    // Kinematic, because FixedUpdate sets the position itself and the physics forces must not move
    // the body as well.
    gameObject()->AddComponent<Rigidbody>()->isKinematic = true;
  }
  if (!cam) cam = gameObject()->FindChild(ObjectNames::MainCamera);
  if (cam) cam->transform().SetLocalPosition(firstPersonCamOffset);
  jumpForceDef = jumpForce;
  if (auto* cursor = engine().service<Cursor>()) cursor->locked = true;
}

bool Player::Activate(bool activate, bool /*start*/) {
  // Switched off before its level is torn down: the edits of that level cannot be undone in the next.
  if (!activate) history.Clear();
  SetEnabled(activate);
  // Takes the child by index, so it relies on the order in which buildPlayer creates the children.
  if (GameObject* child = gameObject()->GetChild(1)) child->SetActive(activate);
  return true;
}

// Unlike Halt, this leaves the movement input as it was and only disables the component.
void Player::Freeze(bool frozen) {
  frozen_ = frozen;
  SetEnabled(!frozen);
}

// Clears the fall speed and the arrow push too, or motion from the old spot would carry on at the
// new one.
void Player::Place(glm::vec3 position) {
  transform().SetPosition(position);
  verticalMomentum = 0.0f;
  push = 0.0f;
}

void Player::Halt() {
  horizontal = vertical = up = 0.0f;
  SetEnabled(false);
}

void Player::FixedUpdate() {
  const float dt = engine().time().fixedDeltaTime();
  CalculateVelocity(dt);
  // The request is handled after this step's velocity is worked out, so the jump shows from the
  // next step on. Clearing the flag makes one press give one jump.
  if (jumpRequest) {
    verticalMomentum = jumpForce;
    isGrounded = false;
    jumpRequest = false;
  }
  // Velocity is already the displacement of one step, so it is not multiplied by dt again.
  transform().SetPosition(transform().position() + velocity);
}

void Player::Update() {
  if (!hisDead) {
    if (!modeCreative) DeathCheck();
    GetPlayerInputs();
    if (modeCreative) {
      placeCursorBlock();
      EditingActions();
    }
  }
  // Runs after the input has turned the character, so the wall test uses this frame's view
  // direction.
  if (thirdPerson) ThridPersonCameraBlock();
  UpdateButtons();
}

// Named buttons count whether or not the pointer is captured. The default mouse button of -1 means
// the action has no mouse equivalent.
bool Player::pressed(const char* button, int mouseButton) const {
  const Input& input = engine().input();
  if (input.GetButtonDown(button)) return true;
  if (mouseButton < 0 || !input.GetMouseButtonDown(mouseButton)) return false;
  // With a free pointer a click belongs to the interface (or captures the pointer).
  return input.current().pointerLocked;
}

void Player::GetPlayerInputs() {
  Input& input = engine().input();
  // In the editor Control is the shortcut key (save, undo, redo), so it neither moves nor dashes.
  const bool control = input.GetKey(Key::LeftControl) || input.GetKey(Key::RightControl);
  horizontal = control ? 0.0f : input.GetAxis(ControlNames::Horizontal);
  vertical = control ? 0.0f : input.GetAxis(ControlNames::Vertical);
  mouseHorizontal = input.GetAxis(ControlNames::LookX);
  mouseVertical = input.GetAxis(ControlNames::LookY);

  // The look is turned once per frame, so no mouse motion is lost or doubled between steps.
  const float sensitivity = sensitivityOf(engine());
  transform().Rotate(glm::vec3(0.0f, 1.0f, 0.0f), mouseHorizontal * sensitivity, Space::World);
  // Yaw turns the whole character, but pitch turns only the camera, so the body stays upright.
  // With pitch 85, mouse motion -3 and sensitivity 2, the sum is 91 and is held at 90.
  pitch = std::clamp(pitch - mouseVertical * sensitivity, -kPitchLimit, kPitchLimit);
  if (cam) cam->transform().SetLocalEulerAngles(glm::vec3(pitch, 0.0f, 0.0f));

  if (fly) {
    // Holding the key adds 0.05 per frame, so full speed takes about 20 frames; letting go stops
    // the climb at once.
    if (input.GetKey(Key::X)) up = std::min(up + kFlyKeyStep, 1.0f);
    if (input.GetKeyUp(Key::X)) up = 0.0f;
    if (input.GetKey(Key::C)) up = std::max(up - kFlyKeyStep, -1.0f);
    if (input.GetKeyUp(Key::C)) up = 0.0f;
    // A screen button jumps straight to full speed. If up is already 0.3 from the key, the press
    // makes 1.3 and the clamp below brings it to 1.
    if (input.GetButtonDown("Up")) up += 1.0f;
    if (input.GetButtonUp("Up")) up = 0.0f;
    if (input.GetButtonDown("Down")) up -= 1.0f;
    if (input.GetButtonUp("Down")) up = 0.0f;
    up = std::clamp(up, -1.0f, 1.0f);
  }
  if (input.GetButtonDown(ControlNames::ThirdPerson)) {
    thirdPerson = !thirdPerson;
    if (body) body->SetActive(thirdPerson);
    if (cam) cam->transform().SetLocalPosition(thirdPerson ? thirdPersonCamOffset : firstPersonCamOffset);
  }
  if (input.GetButtonDown(ControlNames::Sprint)) isSprinting = true;
  if (input.GetButtonUp(ControlNames::Sprint)) isSprinting = false;
  // Only notes the wish to jump; FixedUpdate carries it out, so a press between two physics steps
  // is not lost.
  if (isGrounded && !fly && input.GetButtonDown(ControlNames::Jump)) jumpRequest = true;
  Log::Write(plain(vertical) + " vertical");
  // Comes after the axes are read, because it overrides vertical with full forward. Releasing it
  // also ends a sprint.
  if (input.GetButton(ControlNames::Dush) && !control) {
    vertical = 1.0f;
    isSprinting = true;
    Log::Write(plain(vertical) + " vertical");
  } else if (input.GetButtonUp(ControlNames::Dush)) {
    vertical = 0.0f;
    isSprinting = false;
  }
  if (input.GetKeyDown(Key::F) || input.GetButtonDown("Fly")) {
    fly = !fly;
    // The key handling for up runs only while flying, so a speed left over here would have no
    // release to clear it.
    if (!fly) up = 0.0f;
  }
}

// Runs on every update, even after death, so the buttons follow the current state. Jump gives way
// to Up and Down while flying, and Destroy gives way to Rotate while scenery or a start point is
// being placed.
void Player::UpdateButtons() {
  if (upButton) upButton->SetActive(fly);
  if (downButton) downButton->SetActive(fly);
  if (jumpButton) jumpButton->SetActive(!fly);
  const bool placing = scenerySelected || selectStartPoint;
  if (destroyButton) destroyButton->SetActive(!placing);
  if (rotateButton) rotateButton->SetActive(placing);
}

void Player::DeathCheck() {
  if (frontDeath() || backDeath() || BottomHazardCheck()) hisDead = true;
  // The side probes count only while moving towards that side along x, and the top probe only
  // while rising. Front, back and bottom are tested whatever the motion.
  if ((velocity.x > 0.0f && rightDeath()) || (velocity.x < 0.0f && leftDeath())) hisDead = true;
  if (velocity.y > 0.0f && TopHazardCheck(velocity.y)) hisDead = true;
}

// The tags are read from the parent of the object that was touched, so a collider without a parent
// has no effect.
void Player::OnTriggerEnter(Collider* other) {
  if (modeCreative || !other) return;
  GameObject* parent = other->gameObject()->parent();
  if (!parent) return;
  if (parent->tag() == Tags::Finish && finishScreen) finishScreen->SetActive(true);
  if (parent->tag() == Tags::CheckPoint && world) world->checkPointSpawn = parent->transform().position();
  // Clearing hitReaction makes further arrows harmless until ArmArrowHit sets it again. The
  // direction comes from the arrow itself, and without that component the previous one stays.
  if (parent->tag() == Tags::Arrow && hitReaction) {
    push = pushPower;
    if (const auto* arrow = other->gameObject()->GetComponent<FlyArrow>()) pushDirection = arrow->direction;
    hitReaction = false;
  }
}

void Player::ThridPersonCameraBlock() {
  if (!cam || !world) return;
  // From the eyes back towards where the camera wants to be: the first solid cell stops it.
  const glm::vec3 head = transform().TransformPoint(firstPersonCamOffset);
  const glm::vec3 wanted = transform().TransformPoint(thirdPersonCamOffset);
  const glm::vec3 line = wanted - head;
  const float length = glm::length(line);
  // Equal offsets would give a zero length and a division by zero below.
  if (length <= 0.0f) return;
  const glm::vec3 dir = line / length;
  // With the default offsets the line is about 4.08 long, so the samples run to about 4.1, just
  // past the wanted spot; a smaller reach cuts the search short.
  for (float step = checkIncrement; step < std::min(reach, length + checkIncrement); step += checkIncrement) {
    const glm::vec3 p = head + dir * step;
    if (world->CheckForVoxel(p)) {
      const glm::vec3 c = cam->transform().position();
      Log::Write("Проверка камеры: Вектор стены : (" + plain(p.x) + ", " + plain(p.y) + ", " + plain(p.z) +
                 ") | Вектор камеры : (" + plain(c.x) + ", " + plain(c.y) + ", " + plain(c.z) + ")");
      // Backs off two increments from the hit: a wall found at 2.0 puts the camera at 1.8. A hit
      // at 0.1 would give -0.1, so the limit keeps the camera at the head.
      CamDistanceControl(head + dir * std::max(step - 2.0f * checkIncrement, 0.0f));
      return;
    }
  }
  // With nothing in the way the full offset is restored, which also undoes an earlier stop at a
  // wall.
  cam->transform().SetLocalPosition(thirdPersonCamOffset);
}

void Player::CamDistanceControl(glm::vec3 wallPos) {
  // The camera stops in front of the wall instead of looking at the level from inside a block.
  cam->transform().SetPosition(wallPos);
}

}  // namespace cw

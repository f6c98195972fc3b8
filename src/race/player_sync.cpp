/*
 * Holds both sides of a player's replication, with isMine choosing between them. On the owner,
 * Update picks an animation from the input and OnSerializeState writes it with the controller's
 * state. On a copy, OnSerializeState passes the flags to the controller but stores position and
 * rotation only as targets; Update then glides towards the one, while FixedUpdate turns towards
 * the other and plays the animation. Neither update does anything until Start has run. A copy's
 * collisions are switched by mayCollide, which checks it against the controller's other players.
 */
#include "race/player_sync.hpp"

#include <chrono>
#include <cmath>
#include <ctime>
#include <iomanip>
#include <sstream>

#include <glm/gtc/quaternion.hpp>

#include "game/race_character.hpp"
#include "game/start_game_panel.hpp"
#include "platform/anim/animator.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/physics/character_controller.hpp"
#include "platform/ui/control_bindings.hpp"
#include "race/game_controll.hpp"
#include "race/race_events.hpp"
#include "world/world.hpp"
#include "world/world_character.hpp"

namespace cw {

namespace {

std::string now() {
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&t, &local);
  std::ostringstream out;
  out << std::put_time(&local, "%d.%m.%Y %H:%M:%S");
  return out.str();
}

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// The length test turns down a zero or near-zero quaternion, which has finite parts but describes
// no rotation to turn towards.
bool finite(glm::quat q) { return finite(glm::vec3(q.x, q.y, q.z)) && std::isfinite(q.w) && glm::length(q) > 0.5f; }

// A value that is not a number (from a broken or hostile sender) keeps the last good one.
template <class T>
void receiveFinite(StateStream& stream, T& into) {
  T value = into;
  if (stream.Receive(value) && finite(value)) into = value;
}

glm::vec3 moveTowards(glm::vec3 from, glm::vec3 to, float maxStep) {
  const glm::vec3 d = to - from;
  const float length = glm::length(d);
  // Returning the target itself, not a computed point close to it, lets the exact comparisons in
  // FittingTransform succeed. A zero distance also stays out of the division below.
  if (length <= maxStep || length == 0.0f) return to;
  return from + d / length * maxStep;
}

}  // namespace

int PlayerSync::ChooseAnimation(int current, const AnimationInputs& in) {
  if (in.respawn) return AnimationIds::IDLE;
  int id = current;
  // In the air this block is skipped and the current code stays, unless jumping sets JUMP below.
  // On the ground the first match wins: walking with vertical 1 gives RUN, even with dush held;
  // vertical -1 gives RUN_BACK, but SPRINT with dush held, because that branch comes earlier.
  if (in.previouslyGrounded) {
    const bool forward = in.vertical > 0.0f;
    const bool backward = in.vertical < 0.0f;
    if (in.walking && forward) {
      id = AnimationIds::RUN;
    } else if ((!in.walking && forward) || in.dush) {
      id = AnimationIds::SPRINT;
    } else if (in.horizontal != 0.0f && in.vertical == 0.0f) {
      id = AnimationIds::RUN;
    } else if (backward) {
      id = AnimationIds::RUN_BACK;
    } else {
      id = AnimationIds::IDLE;
    }
  }
  if (in.jumping) id = AnimationIds::JUMP;
  return id;
}

int PlayerSync::actorNumber() const { return replicaView ? replicaView->ownerActor() : 0; }

bool PlayerSync::isMine() const { return replicaView && replicaView->isMine(); }

std::string PlayerSync::nickname() const {
  const NetPlayer* owner = replicaView ? replicaView->owner() : nullptr;
  return owner ? owner->nickname : std::string();
}

int PlayerSync::skinIndex() const {
  const NetPlayer* owner = replicaView ? replicaView->owner() : nullptr;
  if (!owner) return 0;
  return PropertyAs<std::int32_t>(owner->properties, SKIN_PROPERTY).value_or(0);
}

GameObject* PlayerSync::finishWindow() const {
  const auto* c = gameObject()->GetComponent<WorldCharacter>();
  return c ? c->finishWindow() : nullptr;
}

void PlayerSync::log(const std::string& what) const { Log::Write("<color=lime>" + what + " " + now() + "</color>"); }

void PlayerSync::Start() {
  if (!replicaView) replicaView = gameObject()->GetComponent<NetworkView>();
  StartGameMP();
  if (GameControll* control = GameControll::Instance(engine())) control->AddPlayers(this);
  started_ = true;
}

void PlayerSync::OnDestroy() {
  // The controller holds plain pointers to its players and mayCollide follows them, so it has to
  // be told before this object is gone.
  if (GameControll* control = GameControll::Instance(engine())) control->Forget(this);
}

void PlayerSync::StartGameMP() {
  if (isMine()) {
    log("MineSpawn");
    if (startGamePanel) startGamePanel->OpenWindow();
    return;
  }
  log("OtherSpawn");
  // Arrows find the local character by the name "Player"; another player's copy must not answer.
  gameObject()->SetName(REMOTE_PLAYER_NAME);
  if (personController) {
    if (GameObject* camera = personController->cameraObject()) camera->SetActive(false);
  }
  if (playerMenu) playerMenu->SetActive(false);
  if (body) body->SetActive(true);
  if (lookAtObject) lookAtObject->SetActive(false);
  if (startGamePanel) startGamePanel->gameObject()->SetActive(false);
  if (const World* world = World::Instance(engine())) {
    // Position and target are set together, so the copy does not begin by gliding over from
    // wherever it was created.
    transform().SetPosition(world->spawnPosition);
    lastPosition = world->spawnPosition;
  }
  lastRotate = transform().rotation();
  setCollision(mayCollide());
  if (auto* character = dynamic_cast<Component*>(personController)) character->SetEnabled(true);
  ShowSkin();
  log("End");
}

void PlayerSync::ShowSkin() {
  if (!body) return;
  const int k = skinIndex();
  GameObject* wanted = body->GetChild(k);
  if (!wanted) return;
  // The wanted skin changes places with the first active child. If no child is active, the method
  // stops with nothing switched on and the animator unchanged.
  if (!wanted->activeSelf()) {
    GameObject* shown = nullptr;
    for (int i = 0; i < body->childCount() && !shown; ++i) {
      if (body->GetChild(i)->activeSelf()) shown = body->GetChild(i);
    }
    if (!shown) return;
    shown->SetActive(false);
    wanted->SetActive(true);
  }
  if (personController) personController->UseAnimator(wanted->GetComponentInChildren<Animator>(true));
}

void PlayerSync::Update() {
  if (!started_) return;
  if (!isMine()) {
    FittingTransform();
    return;
  }
  // Copied every frame because OnSerializeState sends this field, not World's value.
  if (const World* world = World::Instance(engine())) checkPointSpawn = world->checkPointSpawn;
  AnimationControll();
}

void PlayerSync::FixedUpdate() {
  if (!started_ || isMine() || !personController) return;
  RaceCharacterState state = personController->raceState();
  state.moveDir = lastMoveDir;
  personController->SetRaceState(state);
  // The share of the remaining turn made in this step: with speedRotate 10 and a step of 0.02 s it
  // is 0.2. The clamp stops a long step from turning past the target.
  const float t = std::clamp(engine().time().fixedDeltaTime() * speedRotate, 0.0f, 1.0f);
  transform().SetRotation(glm::slerp(transform().rotation(), lastRotate, t));
  personController->PlayNetAnimation(animationID);
}

void PlayerSync::AnimationControll() {
  if (!personController) return;
  const RaceCharacterState state = personController->raceState();
  const Input& input = engine().input();
  AnimationInputs in;
  in.respawn = state.respawn;
  in.previouslyGrounded = state.previouslyGrounded;
  in.walking = state.walking;
  in.jumping = state.jumping;
  in.vertical = input.GetAxis(ControlNames::Vertical);
  in.horizontal = input.GetAxis(ControlNames::Horizontal);
  in.dush = input.GetButton(ControlNames::Dush);
  animationID = ChooseAnimation(animationID, in);
}

bool PlayerSync::collisionOn() const {
  const auto* mover = gameObject()->GetComponent<CharacterController>();
  return mover && mover->enabled();
}

void PlayerSync::setCollision(bool on) {
  if (auto* mover = gameObject()->GetComponent<CharacterController>()) mover->SetEnabled(on);
}

// A copy's capsule stands where its owner's game put it, not where this game's character walked
// into it: switched on inside another character, the mover would shove that one out of the way
// (at the shared spawn point, off the start terrace). So it waits until they are apart. A
// finished player stays in the finish where the others must go, so its copy never collides.
bool PlayerSync::mayCollide() const {
  const GameControll* control = GameControll::Instance(engine());
  if (control && control->finished(actorNumber())) return false;
  const auto* mine = gameObject()->GetComponent<CharacterController>();
  if (!mine || !control) return true;
  for (const PlayerSync* other : control->players) {
    if (other == this) continue;
    const auto* theirs = other->gameObject()->GetComponent<CharacterController>();
    // Only enabled movers block. When two copies overlap with both switched off, the first to ask
    // is switched on, and the other then waits until they are apart.
    if (theirs && theirs->enabled() && mine->Overlaps(*theirs)) return false;
  }
  return true;
}

void PlayerSync::FittingTransform() {
  const glm::vec3 position = transform().position();
  if (position != lastPosition) {
    // Off while gliding, so the copy does not catch on the level between two samples.
    if (collisionOn()) setCollision(false);
    // At speedMove 12 a frame of 0.02 s covers at most 0.24 units, so a sample 1 unit away is
    // reached in the fifth frame.
    transform().SetPosition(moveTowards(position, lastPosition, engine().time().deltaTime() * speedMove));
  }
  // Short of the target, collisions stay off. From the frame of arrival on, they are decided anew
  // in each frame the copy rests.
  if (transform().position() != lastPosition) return;
  const bool may = mayCollide();
  if (collisionOn() != may) setCollision(may);
}

void PlayerSync::moveTo(glm::vec3 target) {
  // Off before the jump, so that the copy cannot push anyone where it lands; mayCollide decides at
  // the end whether the place is clear.
  setCollision(false);
  if (auto* c = gameObject()->GetComponent<WorldCharacter>()) {
    c->Place(target);
  } else {
    transform().SetPosition(target);
  }
  // Until the owner's next sample the copy stays where the owner went.
  lastPosition = target;
  setCollision(mayCollide());
}

void PlayerSync::PlayerDeath() {
  const World* world = World::Instance(engine());
  // A checkpoint of exactly zero counts as none, and the spawn point is used instead. Without a
  // World there is no spawn point to read, so the zero vector stands.
  const glm::vec3 target = checkPointSpawn != glm::vec3(0.0f) || !world ? checkPointSpawn : world->spawnPosition;
  moveTo(target);
  if (personController) personController->ClearDead();
}

void PlayerSync::PlayerRestart() {
  const World* world = World::Instance(engine());
  const glm::vec3 target = checkPointSpawn != glm::vec3(0.0f) || !world ? checkPointSpawn : world->spawnPosition;
  // Unlike PlayerDeath, this leaves the controller's dead state alone.
  moveTo(target);
}

void PlayerSync::OnSerializeState(StateStream& stream) {
  if (!personController || !replicaView) return;
  if (stream.isWriting()) {
    // The ten values sent from here must keep the order and types of the receives below. The
    // reader recognises a sample with a checkpoint only by its count being above ten.
    const RaceCharacterState s = personController->raceState();
    stream.Send(s.moveDir);
    stream.Send(transform().rotation());
    stream.Send(std::int32_t{animationID});
    stream.Send(s.respawn);
    stream.Send(s.dead);
    stream.Send(s.walking);
    stream.Send(s.jumping);
    stream.Send(s.previouslyGrounded);
    stream.Send(transform().position());
    stream.Send(s.ready);
    // A change while earlier repeats are still due starts the count again at 3, so the new value
    // gets its full set.
    if (checkPointSpawn != sentCheckpoint_) {
      sentCheckpoint_ = checkPointSpawn;
      checkpointDue_ = CheckpointSending::REPEATS;
    }
    // The counter runs only while nothing is due. After the last repeat, 19 samples go out without
    // the checkpoint and the 20th carries it once.
    if (checkpointDue_ == 0 && ++samplesSinceCheckpoint_ >= CheckpointSending::REFRESH_SAMPLES) checkpointDue_ = 1;
    if (checkpointDue_ > 0) {
      stream.Send(checkPointSpawn);
      --checkpointDue_;
      samplesSinceCheckpoint_ = 0;
    }
    return;
  }
  RaceCharacterState s = personController->raceState();
  std::int32_t id = animationID;
  receiveFinite(stream, lastMoveDir);
  receiveFinite(stream, lastRotate);
  stream.Receive(id);
  stream.Receive(s.respawn);
  stream.Receive(s.dead);
  stream.Receive(s.walking);
  stream.Receive(s.jumping);
  stream.Receive(s.previouslyGrounded);
  receiveFinite(stream, lastPosition);
  stream.Receive(s.ready);
  // A sample without the checkpoint (CheckpointSending) keeps the last one known.
  if (stream.count() > 10) receiveFinite(stream, checkPointSpawn);
  // Codes outside the table would play nothing; idle is the safe reading.
  animationID = id >= AnimationIds::IDLE && id <= AnimationIds::RUN_BACK ? id : AnimationIds::IDLE;
  s.moveDir = lastMoveDir;
  personController->SetRaceState(s);
}

}  // namespace cw

/*
 * Takes a run from level start to finish. LevelStarted puts the clock, recording and ghost back to
 * their starting state, and LateUpdate calls beginRun once the character is no longer frozen. From
 * then on FixedUpdate records the character's pose and moves the ghost on by one frame per fixed
 * step. Finish stops the clock, has BestTimes judge the time and saves the recording of a new
 * best.
 */
#include "game/level_run.hpp"

#include <cmath>

#include "game/ghost_figure.hpp"
#include "game/ghost_store.hpp"
#include "game/game_manager.hpp"
#include "game/run_subject.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/render/camera_component.hpp"
#include "world/object_names.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

constexpr const char* kGhostObject = "Ghost";

std::uint32_t stepMicroseconds(Engine& engine) {
  // Rounded, not truncated: a step of 0.02 s held as slightly less must still give 20000
  // microseconds, not 19999.
  return static_cast<std::uint32_t>(std::lround(engine.time().fixedDeltaTime() * 1e6));
}

}  // namespace

LevelRun* LevelRun::Instance(const Engine& engine) { return engine.singletons().Get<LevelRun>(); }

void LevelRun::Awake() {
  LevelRun* current = Instance(engine());
  // The first instance stays; a later one destroys its own object and never registers.
  if (current && current != this) {
    engine().Destroy(gameObject());
    return;
  }
  engine().singletons().Set(this);
}

void LevelRun::OnDestroy() { engine().singletons().Clear(this); }

double LevelRun::elapsed() const { return timer_.Elapsed(engine().time().preciseTime()); }

GameObject* LevelRun::character() const {
  const World* world = World::Instance(engine());
  return world && world->player && engine().IsAlive(world->player) ? world->player : nullptr;
}

RunSubject* LevelRun::subject() const {
  GameObject* player = character();
  return player ? player->GetComponent<RunSubject>() : nullptr;
}

bool LevelRun::ghostWanted() const {
  const GameManager* gm = GameManager::Instance(engine());
  return gm && gm->settings.ghost;
}

void LevelRun::LevelStarted() {
  timer_.LevelStarted();
  recorder_.Stop();
  ghostRunning_ = false;
  if (figure_) figure_->Hide();
  const GameManager* gm = GameManager::Instance(engine());
  // Decided once per level start together with level_; beginRun and Finish go by these stored
  // values, not by what the manager holds later.
  recordsBest_ = gm && !gm->loadCreative && !gm->loadDownloadCreative && !gm->online && !gm->stillfield &&
                 !gm->loadName.empty();
  level_ = gm ? gm->loadName : std::string();
  // Emptied before the early return, or a level without best times would replay the previous
  // level's ghost.
  ghost_ = GhostPlayback();
  if (!recordsBest_) return;
  if (auto run = GhostStore::Load(engine().files(), level_, stepMicroseconds(engine()))) ghost_ = GhostPlayback(std::move(*run));
}

// After the frame's updates, so the clock starts in the very frame the freeze ran out.
void LevelRun::LateUpdate() {
  if (timer_.phase() != RunTimer::Phase::Waiting) {
    if (figure_ && !ghostWanted()) figure_->Hide();
    return;
  }
  const RunSubject* runner = subject();
  // Without a living character the run stays in the waiting phase and this is tried again next
  // frame.
  if (runner && !runner->frozen()) beginRun();
}

void LevelRun::beginRun() {
  timer_.Begin(engine().time().preciseTime());
  if (recordsBest_) recorder_.Start(level_, stepMicroseconds(engine()));
  ghost_.Rewind();
  ghostRunning_ = !ghost_.empty();
}

void LevelRun::FixedUpdate() {
  if (timer_.phase() == RunTimer::Phase::Running && recorder_.recording()) {
    GameObject* player = character();
    // A non-null subject means character() found the player, so player can be used inside this
    // block.
    if (const RunSubject* runner = subject()) {
      recorder_.Record(player->transform().position(), YawOf(player->transform().forward()), runner->animationState());
    }
  }
  if (ghostRunning_) stepGhost();
}

void LevelRun::stepGhost() {
  const GhostFrame* frame = ghost_.Next();
  if (!frame) {
    ghostRunning_ = false;
    if (figure_) figure_->Hide();
    return;
  }
  // Tested after Next(), so a hidden ghost keeps moving on and is still level with the clock when
  // the option is switched back on.
  if (!ghostWanted()) return;
  GameObject* player = character();
  if (!figure_) {
    // The figure is built the first time a ghost runs in this scene, in the skin the player wears.
    const GameManager* gm = GameManager::Instance(engine());
    GameObject* body = player ? player->FindChild(ObjectNames::Body) : nullptr;
    figure_ = engine().CreateObject(kGhostObject)->AddComponent<GhostFigure>();
    figure_->look = LoadGhostLook(engine().assets());
    if (!figure_->Dress(gm ? gm->setSkinIndex : 0, body ? body->transform().localPosition() : glm::vec3(0.0f))) {
      Log::Write("Ghost: no figure to show");
    }
  }
  if (!eye_ && player) eye_ = player->GetComponentInChildren<CameraComponent>(true);
  // The viewpoint falls back in steps: the camera, else the player's position, else the ghost's
  // own position.
  glm::vec3 eye = player ? player->transform().position() : frame->position;
  if (eye_) eye = eye_->transform().position();
  figure_->Show(*frame, ghost_.stateName(*frame), eye);
}

std::optional<RunOutcome> LevelRun::Finish() {
  const auto seconds = timer_.Finish(engine().time().preciseTime());
  recorder_.Stop();
  // An unstarted clock gives no outcome, yet the recorder has already been stopped.
  if (!seconds) return std::nullopt;
  const int centis = ToCentiseconds(*seconds);
  if (!recordsBest_) return RunOutcome{centis, timer_.timed(), false, std::nullopt};
  RunOutcome outcome = BestTimes::RecordFinish(engine().prefs(), level_, centis, timer_.timed());
  // A new best time can stand without a new ghost: a recording that was not kept or has no frames
  // leaves the stored ghost alone.
  if (outcome.newBest && recorder_.kept() && recorder_.frameCount() > 0) {
    recorder_.StampTime(centis);
    GhostStore::Save(engine().files(), recorder_.run());
  }
  return outcome;
}

}  // namespace cw

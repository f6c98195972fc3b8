#pragma once
// One run through the level of the play scene: the run clock, the best time it may set, the
// recording of the run as a ghost and the replay of the best run's ghost.
//
// The clock starts when the character is let go at the level's start (at once at the scene's
// first level, after the respawn freeze of a level rebuilt in the scene), keeps running through
// deaths and stops at the finish. Every level start (next level, restart, skip) begins a new
// run. Best times and ghosts belong to built-in levels played alone: there the run is recorded
// at every fixed step, and the ghost of the stored best run replays beside it, starting with
// the clock, while the "Ghost" option is on.
#include <optional>
#include <string>

#include "game/best_times.hpp"
#include "game/ghost_playback.hpp"
#include "game/ghost_recorder.hpp"
#include "game/run_timer.hpp"
#include "platform/component.hpp"

namespace cw {

class CameraComponent;
class GhostFigure;
class RunSubject;

class LevelRun : public Component {
 public:
  // The engine's one level run, or null outside the play scene.
  static LevelRun* Instance(const Engine& engine);

  const RunTimer& timer() const { return timer_; }
  double elapsed() const;
  // The level of the run counts for best times and ghosts.
  bool recordsBest() const { return recordsBest_; }
  const std::string& level() const { return level_; }
  const GhostRecorder& recorder() const { return recorder_; }
  const GhostPlayback& ghost() const { return ghost_; }
  // The figure of the best run, once a ghost was shown in this scene.
  GhostFigure* ghostFigure() const { return figure_; }

  // Every level build, before the character is let go.
  void LevelStarted();
  // A shortcut was taken (a skip, a return to the checkpoint): the run sets no best time.
  void MarkUntimed() { timer_.MarkUntimed(); }
  // The finish: stops the clock and, on a built-in level, judges the best time and keeps the
  // ghost of a new best. Nothing when the clock was not running.
  std::optional<RunOutcome> Finish();

  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;
  void FixedUpdate() override;

 private:
  GameObject* character() const;
  RunSubject* subject() const;
  bool ghostWanted() const;
  void beginRun();
  void stepGhost();

  RunTimer timer_;
  GhostRecorder recorder_;
  GhostPlayback ghost_;
  bool ghostRunning_ = false;
  bool recordsBest_ = false;
  std::string level_;
  GhostFigure* figure_ = nullptr;
  // The player's camera, which the figure keeps clear of; the character lives as long as the scene.
  CameraComponent* eye_ = nullptr;
};

}  // namespace cw

#pragma once
// The engine's clock. Game time runs at timeScale; unscaled time follows the frames as they
// come. Physics steps are fixed: during FixedUpdate deltaTime() is fixedDeltaTime().
namespace cw {

class Time {
 public:
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
  float time() const { return static_cast<float>(time_); }
  float unscaledTime() const { return static_cast<float>(unscaledTime_); }
  // Frames begun so far: 1 during the first frame.
  long long frameCount() const { return frameCount_; }
  // Scaled time without float rounding, for timers that compare against it.
  double preciseTime() const { return time_; }
  double preciseUnscaledTime() const { return unscaledTime_; }

  // A long frame (a stall, a breakpoint) feeds physics at most this much game time, so the
  // fixed steps never fall into catching up with themselves.
  static constexpr float kMaxFixedCatchUp = 0.1f;

 private:
  friend class Engine;
  // Advances the clock by one frame of dt real seconds; returns the fixed steps it is due.
  int beginFrame(float dt);
  void setInFixedStep(bool inside) { inFixedStep_ = inside; }

  float fixedDeltaTime_ = 0.02f;
  float timeScale_ = 1.0f;
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  double fixedAccumulator_ = 0.0;
  long long frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace cw

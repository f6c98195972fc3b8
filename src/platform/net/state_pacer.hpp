#pragma once
// A thread that runs one function at a set moment, to the sub-millisecond, whatever the frames
// do: the realtime client sends its held state samples with it at their room's mark, so that a
// room's samples reach the server together.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace cw {

class StatePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // `due` runs on the pacer's thread, never while At is called from another.
  explicit StatePacer(std::function<void()> due);
  ~StatePacer();
  StatePacer(const StatePacer&) = delete;
  StatePacer& operator=(const StatePacer&) = delete;

  // `due` runs once at this moment; a later call sets another moment in its place.
  void At(Clock::time_point when);

 private:
  void run();

  std::function<void()> due_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Clock::time_point> at_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace cw

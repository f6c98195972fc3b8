/*
 * Keeps one thread asleep until the moment At has stored, then runs the callback on it; the mutex
 * guards the moment and the stop flag.
 */
#include "platform/net/state_pacer.hpp"

#include <pthread.h>

#include <utility>

namespace cw {

StatePacer::StatePacer(std::function<void()> due) : due_(std::move(due)) {
  thread_ = std::thread([this] { run(); });
}

StatePacer::~StatePacer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void StatePacer::At(Clock::time_point when) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    at_ = when;
  }
  wake_.notify_one();
}

void StatePacer::run() {
  pthread_setname_np(pthread_self(), "state-pacer");
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_) {
    if (!at_) {
      wake_.wait(lock);
      continue;
    }
    // The moment is checked anew after each wake, so a replaced one or a spurious wake-up fires
    // nothing early.
    if (Clock::now() < *at_) {
      wake_.wait_until(lock, *at_);
      continue;
    }
    // Cleared before the call, so an At made from within due_ survives.
    at_.reset();
    // Unlocked: `due` may take the caller's own locks, under which At is called.
    lock.unlock();
    due_();
    lock.lock();
  }
}

}  // namespace cw

#pragma once
// A value that a service hands over later, in a frame's delivery phase: an HTTP reply, say.
// The service keeps the PendingSource and delivers once; callers keep Pending copies and look
// (or let a routine wait, WaitForReply in routine.hpp). Main loop only: no locks.
#include <memory>
#include <optional>
#include <utility>

namespace cw {

template <class T>
class PendingSource;

template <class T>
class Pending {
 public:
  // A value that never comes.
  Pending() = default;

  bool done() const { return state_ && state_->value.has_value(); }
  // nullptr until delivered.
  const T* get() const { return done() ? &*state_->value : nullptr; }

 private:
  friend class PendingSource<T>;
  struct State {
    std::optional<T> value;
  };
  explicit Pending(std::shared_ptr<State> state) : state_(std::move(state)) {}

  std::shared_ptr<State> state_;
};

template <class T>
class PendingSource {
 public:
  PendingSource() : state_(std::make_shared<typename Pending<T>::State>()) {}

  Pending<T> pending() const { return Pending<T>(state_); }
  // The first delivery counts; a value already handed over is never replaced under a reader.
  void Deliver(T value) {
    if (!state_->value) state_->value = std::move(value);
  }
  bool delivered() const { return state_->value.has_value(); }

 private:
  std::shared_ptr<typename Pending<T>::State> state_;
};

}  // namespace cw

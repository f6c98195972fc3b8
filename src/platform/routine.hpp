#pragma once
// Timed routines written as C++20 coroutines:
//
//   Routine Blink() {
//     co_await WaitForSeconds{0.5f};
//     co_await NextFrame{};
//     co_await WaitUntil{[this] { return ready; }};
//     HttpReply reply = co_await WaitForReply{call.reply};   // a Pending<HttpReply>
//     co_await Fade();            // another Routine: runs to its end first
//   }
//   ... StartCoroutine(Blink());
//
// A routine runs at once up to its first co_await; afterwards the engine resumes it once per
// frame, after Update, when what it waits for has come. Every wait lasts at least until the
// next frame. A routine belongs to the component that started it and ends with it.
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/pending.hpp"

namespace cw {

class Component;
class Time;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Awaiting a Routine inside another starts it at once and resumes the outer one when it ends.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  bool await_suspend(Handle outer);
  void await_resume() const noexcept {}

 private:
  friend class RoutineRunner;
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

  Handle handle_;
};

struct Routine::promise_type {
  enum class Wait { None, Frame, Seconds, Until, Inner };

  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  // Game code does not throw across components; a routine that does is logged and ends.
  void unhandled_exception() noexcept;
  ~promise_type();

  void suspendFor(Wait kind);

  const Time* clock = nullptr;
  Wait wait = Wait::None;
  long long suspendedInFrame = 0;
  double resumeAt = 0.0;
  std::function<bool()> until;
  Handle inner;
};

// Waits this many seconds of scaled game time.
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits one frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits until the predicate holds; it is asked once per frame, from the next frame on.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// Waits until a service has delivered the pending value; co_await gives a copy of it. Values
// arrive in the delivery phase, so the routine resumes later in that same frame. A value that
// never comes keeps the routine waiting until it is stopped with its component.
// A constructor, not an aggregate: g++ 12 releases the members of an aggregate temporary
// awaited in a coroutine twice.
template <class T>
struct WaitForReply {
  explicit WaitForReply(Pending<T> reply) : pending(std::move(reply)) {}
  Pending<T> pending;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.suspendFor(Routine::promise_type::Wait::Until);
    p.until = [reply = pending] { return reply.done(); };
  }
  T await_resume() const { return *pending.get(); }
};

// The engine's list of running routines and their owners.
class RoutineRunner {
 public:
  explicit RoutineRunner(const Time& clock) : clock_(clock) {}
  ~RoutineRunner();
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;

  void Start(const Component* owner, Routine routine);
  // A routine that is running right now (it stopped itself) ends when it next suspends.
  void StopAll(const Component* owner);
  // One pass: resumes every routine whose wait is over and whose owner `mayRun` allows.
  void ResumeAll(const std::function<bool(const Component*)>& mayRun);

 private:
  struct Entry {
    const Component* owner;
    Routine::Handle handle;
    bool running = false;
    bool stopped = false;
  };
  void run(Entry& entry, bool initial);
  void compact();

  const Time& clock_;
  std::vector<std::unique_ptr<Entry>> entries_;
  int busy_ = 0;
};

}  // namespace cw

/*
 * Runs coroutines a step at a time. Each co_await records in the routine's promise what it waits
 * for and in which frame; RoutineRunner's pass then calls advance, which resumes the routine once
 * waitIsOver agrees. An awaited routine hangs from the outer one's promise, so only the outermost
 * has an entry and advancing it works down the chain. A coroutine handle passes from the Routine
 * to an entry or an outer promise, which then has to destroy it.
 */
#include "platform/routine.hpp"

#include <exception>
#include <string>

#include "platform/log.hpp"
#include "platform/time.hpp"

namespace cw {
namespace {

bool advance(Routine::Handle h, const Time& clock);

// Whether the wait of a suspended routine is over; an inner routine is advanced on the way.
bool waitIsOver(Routine::promise_type& p, const Time& clock) {
  using Wait = Routine::promise_type::Wait;
  // A wait begun in frame 10 cannot end before frame 11, not even WaitForSeconds{0}.
  if (clock.frameCount() <= p.suspendedInFrame) return false;
  switch (p.wait) {
    case Wait::None:
    case Wait::Frame:
      return true;
    case Wait::Seconds:
      return clock.preciseTime() >= p.resumeAt;
    case Wait::Until:
      return !p.until || p.until();
    case Wait::Inner:
      // Recurses through nested routines. When the inner one finishes, the outer one resumes in
      // the same pass.
      if (!advance(p.inner, clock)) return false;
      p.inner.destroy();
      p.inner = {};
      return true;
  }
  return true;
}

// Resumes h if its wait is over; true when it has finished.
bool advance(Routine::Handle h, const Time& clock) {
  if (h.done()) return true;
  auto& p = h.promise();
  if (!waitIsOver(p, clock)) return false;
  // Reset before resuming, because the routine records its next wait during resume() and a later
  // reset would wipe it.
  p.wait = Routine::promise_type::Wait::None;
  p.until = nullptr;
  h.resume();
  return h.done();
}

}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.release();
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool Routine::await_suspend(Handle outer) {
  Handle inner = release();
  auto& outerPromise = outer.promise();
  // The inner routine needs the clock before it starts, since its first wait reads it.
  inner.promise().clock = outerPromise.clock;
  inner.resume();
  if (inner.done()) {
    inner.destroy();
    // Returning false carries on with the outer routine at once, so an inner routine that never
    // waits costs no frame.
    return false;
  }
  outerPromise.inner = inner;
  outerPromise.suspendFor(promise_type::Wait::Inner);
  return true;
}

void Routine::promise_type::unhandled_exception() noexcept {
  try {
    // Rethrown only to learn its type. The routine then counts as finished, so an outer one
    // awaiting it carries on.
    throw;
  } catch (const std::exception& e) {
    Log::Write(std::string("Routine ended by an exception: ") + e.what());
  } catch (...) {
    Log::Write("Routine ended by an exception");
  }
}

Routine::promise_type::~promise_type() {
  // Ending an outer routine thus ends the whole chain below it.
  if (inner) inner.destroy();
}

void Routine::promise_type::suspendFor(Wait kind) {
  wait = kind;
  suspendedInFrame = clock ? clock->frameCount() : 0;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.suspendFor(Routine::promise_type::Wait::Seconds);
  p.resumeAt = (p.clock ? p.clock->preciseTime() : 0.0) + static_cast<double>(seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const {
  h.promise().suspendFor(Routine::promise_type::Wait::Frame);
}

void WaitUntil::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  p.suspendFor(Routine::promise_type::Wait::Until);
  p.until = std::move(predicate);
}

RoutineRunner::~RoutineRunner() {
  for (auto& e : entries_) {
    if (e->handle) e->handle.destroy();
  }
}

void RoutineRunner::run(Entry& entry, bool initial) {
  entry.running = true;
  ++busy_;
  bool finished = false;
  if (initial) {
    entry.handle.resume();
    finished = entry.handle.done();
  } else {
    finished = advance(entry.handle, clock_);
  }
  --busy_;
  entry.running = false;
  // A routine stopped while running is destroyed here, once it has suspended and left the stack.
  if (finished || entry.stopped) {
    entry.handle.destroy();
    entry.handle = {};
  }
}

void RoutineRunner::Start(const Component* owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return;
  h.promise().clock = &clock_;
  // Entries are allocated one by one, so the reference run() holds stays valid when a routine
  // starts another and the vector grows.
  entries_.push_back(std::make_unique<Entry>(Entry{owner, h}));
  // Resumed directly, as advance would hold a new routine back in frame 0.
  run(*entries_.back(), true);
  compact();
}

void RoutineRunner::StopAll(const Component* owner) {
  for (auto& e : entries_) {
    if (e->owner != owner || !e->handle) continue;
    if (e->running) {
      e->stopped = true;
    } else {
      // Take the handle first: destroying the frame runs destructors that may call back here.
      Routine::Handle h = e->handle;
      e->handle = {};
      h.destroy();
    }
  }
  compact();
}

void RoutineRunner::ResumeAll(const std::function<bool(const Component*)>& mayRun) {
  // Held for the whole pass so that compact() removes nothing and the index stays right between
  // routines.
  ++busy_;
  // Routines started during the pass have already run their first part; they wait for the next.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = *entries_[i];
    if (!e.handle || !mayRun(e.owner)) continue;
    run(e, false);
  }
  --busy_;
  compact();
}

void RoutineRunner::compact() {
  // Entries are only removed when no routine is on the stack, so no caller holds one.
  if (busy_ > 0) return;
  std::erase_if(entries_, [](const auto& e) { return !e->handle; });
}

}  // namespace cw

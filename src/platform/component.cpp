/*
 * Turns changes of a component's state into its Awake, OnEnable and OnDisable hooks. sync compares
 * the wanted state with running_ and delivers only the difference, so calling it again without a
 * change does nothing.
 */
#include "platform/component.hpp"

#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace cw {

Transform& Component::transform() const { return gameObject_->transform(); }

Engine& Component::engine() const { return gameObject_->engine(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Without an object only the flag changes; sync dereferences gameObject_.
  if (!gameObject_) return;
  Engine::CallbackScope scope(engine());
  sync();
}

void Component::StartCoroutine(Routine routine) {
  if (!gameObject_ || !gameObject_->activeInHierarchy() || gameObject_->destroying_) {
    Log::Write("StartCoroutine: " + (gameObject_ ? gameObject_->name() : std::string("?")) +
               " is not active, the routine does not run");
    return;
  }
  // A Destroy from the routine's first part waits until the part has returned.
  Engine::CallbackScope scope(engine());
  engine().routines_.Start(this, std::move(routine));
}

void Component::StopAllCoroutines() {
  if (gameObject_) engine().routines_.StopAll(this);
}

void Component::sync() {
  const GameObject& o = *gameObject_;
  if (!awoken_ && o.activeInHierarchy_ && !o.destroying_) {
    // Set before the call, so a sync reached from inside Awake does not run Awake twice.
    awoken_ = true;
    Awake();
  }
  // Awake may have changed anything; read the state afresh.
  const bool wanted = awoken_ && enabled_ && o.activeInHierarchy_ && !o.destroying_;
  if (wanted && !running_) {
    // The flag and the registry are updated before the hook, so an OnEnable that disables its own
    // component gets a matching OnDisable.
    running_ = true;
    engine().registry_.enabledChanged(*this);
    OnEnable();
  } else if (!wanted && running_) {
    running_ = false;
    engine().registry_.enabledChanged(*this);
    OnDisable();
  }
}

}  // namespace cw

/*
 * Keeps up to two playing states, the current one and the one fading out, and moves both on by the
 * same step. Each Advance first lets the integer parameters pick a state, then moves the times,
 * writes properties and bones, and sends events last. Play and CrossFade only change which states
 * are held; the pose follows with the next Advance.
 */
#include "platform/anim/animator.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/anim/animated_property.hpp"
#include "platform/anim/animation_events.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace cw {
namespace {

// A looping clip passed this many times in one step is surely a stall; its events are not
// replayed for every lost pass.
constexpr double kMaxPassesPerStep = 64.0;

// With a length of 0.6, a time of 1.5 gives 0.3 in a looping clip and 0.6, the last pose, in one
// that does not loop.
float localTime(const AnimationClip& clip, double time) {
  if (clip.loop) return static_cast<float>(std::fmod(time, static_cast<double>(clip.length)));
  return static_cast<float>(std::min(time, static_cast<double>(clip.length)));
}

}  // namespace

// Writes only to `into`, so callers can try a state without disturbing what is playing when the
// name is unknown or has no clip.
bool Animator::enter(std::string_view state, Playing& into) {
  const AnimatorState* s = controller ? controller->find(state) : nullptr;
  if (!s || !s->clip) {
    Log::Write("Animator has no state " + std::string(state));
    return false;
  }
  into.name = s->name;
  into.clip = s->clip;
  into.time = 0.0;
  return true;
}

void Animator::Play(std::string_view state) {
  // Filled before current_ is replaced, since `state` may be a view of current_.name, for instance
  // from currentState().
  Playing next;
  if (!enter(state, next)) return;
  current_ = std::move(next);
  previous_ = {};
  fadeElapsed_ = fadeLength_ = 0.0f;
}

void Animator::CrossFade(std::string_view state, float seconds) {
  // Written as a negation so that NaN also falls to Play.
  if (!(seconds > 0.0f)) return Play(state);
  Playing next;
  if (!enter(state, next)) return;
  // Only two states are ever blended: a cross-fade started during another drops the older state
  // and fades from the one that was coming in.
  if (current_.clip) previous_ = std::move(current_);
  current_ = std::move(next);
  fadeElapsed_ = 0.0f;
  fadeLength_ = previous_.clip ? seconds : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
  if (auto it = integers_.find(name); it != integers_.end()) {
    it->second = value;
  } else {
    integers_.emplace(std::string(name), value);
  }
}

int Animator::GetInteger(std::string_view name) const {
  const auto it = integers_.find(name);
  return it == integers_.end() ? 0 : it->second;
}

float Animator::normalizedTime() const {
  if (!current_.clip) return 0.0f;
  // Playback time is not wrapped, so 1.5 s in a clip of 0.6 s gives 2.5. A clip that does not loop
  // also grows past 1, which tells that it has ended.
  return static_cast<float>(current_.time / current_.clip->length);
}

float Animator::transitionWeight() const {
  if (!previous_.clip || fadeLength_ <= 0.0f) return 1.0f;
  return std::clamp(fadeElapsed_ / fadeLength_, 0.0f, 1.0f);
}

void Animator::Start() {
  // A state played before Start is kept rather than replaced by the default.
  if (current_.clip || !controller || controller->states.empty()) return;
  Play(controller->defaultState.empty() ? controller->states.front().name : controller->defaultState);
  // A step of 0 writes the first pose at once and sends no events.
  Advance(0.0f);
}

void Animator::Update() {
  const Time& time = engine().time();
  Advance(unscaledTime ? time.unscaledDeltaTime() : time.deltaTime());
}

void Animator::applyTransitions() {
  if (!controller) return;
  for (const AnimatorTransition& t : controller->transitions) {
    // Skipping the current state keeps a match that still holds from restarting it every frame.
    // The first other match in list order wins, and a parameter never set counts as 0. This runs
    // on each Advance, so a matching transition also overrides a state chosen by Play.
    if (GetInteger(t.parameter) != t.value || current_.name == t.state) continue;
    CrossFade(t.state, t.fade);
    return;
  }
}

void Animator::Advance(float seconds) {
  applyTransitions();
  if (!current_.clip) return;
  // Time never runs backwards, even with a negative speed; sendEvents relies on from <= to. The
  // fade uses this scaled step too, so at speed 2 a fade of 0.2 s takes 0.1 s.
  const double step = std::max(0.0, static_cast<double>(seconds) * speed);
  if (previous_.clip) {
    previous_.time += step;
    fadeElapsed_ += static_cast<float>(step);
    if (fadeElapsed_ >= fadeLength_) previous_ = {};
  }
  const double from = current_.time;
  current_.time += step;
  // Events last: a handler may switch the state, and the pose written is then the new one's.
  applyPose();
  if (step > 0.0) sendEvents(*current_.clip, from, current_.time);
}

void Animator::sendEvents(const AnimationClip& clip, double from, double to) {
  if (clip.events.empty()) return;
  // `due` holds pointers to strings inside the clip, so the clip must outlive the handlers called
  // below.
  const std::shared_ptr<const AnimationClip> keep = current_.clip;  // handlers may replace it
  std::vector<const std::string*> due;
  const double length = clip.length;
  if (!clip.loop) {
    for (const AnimationEvent& e : clip.events) {
      // The start counts and the end does not, so an event on the border of two steps is sent
      // once.
      const bool inside = e.time >= from && e.time < to;
      // Covers an event at the very end: stepping from 0.5 to exactly 0.6 in a clip of 0.6 s fails
      // the test above, and no later step would send it because `from` has then reached the
      // length.
      const bool atEnd = e.time >= length && from < length && to >= length;
      if (inside || atEnd) due.push_back(&e.handler);
    }
  } else {
    // Each pass shifts the event times by whole lengths. With length 0.6, a step from 0.5 to 0.8
    // covers passes 0 and 1, and an event at 0.15 is due at 0.75.
    const double firstPass = std::floor(from / length);
    const double lastPass = std::min(std::floor(to / length), firstPass + kMaxPassesPerStep);
    for (double pass = firstPass; pass <= lastPass; pass += 1.0) {
      for (const AnimationEvent& e : clip.events) {
        const double t = e.time + pass * length;
        if (t >= from && t < to) due.push_back(&e.handler);
      }
    }
  }
  if (due.empty()) return;
  const auto receivers = gameObject()->GetComponents<AnimationEvents>();
  for (const std::string* handler : due) {
    for (AnimationEvents* r : receivers) r->Invoke(*handler);
  }
}

GameObject* Animator::objectAt(const std::vector<std::string>& pathParts) {
  GameObject* o = gameObject();
  for (const std::string& part : pathParts) {
    o = o->FindChild(part);
    if (!o) return nullptr;
  }
  return o;
}

// A path that leads to the animator's own object counts as no bone, so bone curves cannot move
// that object; property curves can still change it.
GameObject* Animator::bone(const BoneCurve& curve) {
  GameObject* o = objectAt(curve.pathParts);
  return o == gameObject() ? nullptr : o;
}

void Animator::applyProperties(const AnimationClip& clip, float t) {
  for (const PropertyCurve& c : clip.properties) {
    if (GameObject* obj = objectAt(c.pathParts)) c.property->write(*obj, SampleProperty(c, t));
  }
}

// Must run before the bone is first written, because the transform found then is kept as the rest
// pose. It is stored by path and not read again, even if another object later takes that path.
const Animator::Pose& Animator::restOf(const BoneCurve& curve, GameObject& obj) {
  auto it = rest_.find(curve.path);
  if (it == rest_.end()) {
    it = rest_.emplace(curve.path, Pose{obj.transform().localPosition(), obj.transform().localRotation()}).first;
  }
  return it->second;
}

void Animator::applyPose() {
  const float w = transitionWeight();
  const AnimationClip* now = current_.clip.get();
  const AnimationClip* before = previous_.clip.get();
  const float tNow = localTime(*now, current_.time);
  const float tBefore = before ? localTime(*before, previous_.time) : 0.0f;
  // Properties switch with the state rather than blend: they are on/off flags and window fades.
  applyProperties(*now, tNow);

  // A channel the curve leaves out keeps the rest pose.
  auto sample = [](const BoneCurve& c, float t, const Pose& rest) {
    // Within a clip the Euler angles are interpolated one by one and then turned into a
    // quaternion; only the blend between two states uses slerp.
    return Pose{c.position.empty() ? rest.position : SampleKeys(c.position, t),
                c.rotation.empty() ? rest.rotation : QuaternionFromEuler(SampleKeys(c.rotation, t))};
  };
  auto blend = [w](const Pose& from, const Pose& to) {
    return Pose{glm::mix(from.position, to.position, w), glm::slerp(from.rotation, to.rotation, w)};
  };
  auto write = [](GameObject& obj, const Pose& pose) {
    obj.transform().SetLocalPosition(pose.position);
    obj.transform().SetLocalRotation(pose.rotation);
  };
  auto findIn = [](const AnimationClip* clip, const std::string& path) -> const BoneCurve* {
    if (!clip) return nullptr;
    for (const BoneCurve& c : clip->bones) {
      if (c.path == path) return &c;
    }
    return nullptr;
  };

  for (const BoneCurve& c : now->bones) {
    GameObject* obj = bone(c);
    if (!obj) continue;
    const Pose& rest = restOf(c, *obj);
    Pose pose = sample(c, tNow, rest);
    if (before) {
      const BoneCurve* old = findIn(before, c.path);
      // A bone the old state does not animate fades in from its rest pose.
      pose = blend(old ? sample(*old, tBefore, rest) : rest, pose);
    }
    write(*obj, pose);
  }
  if (!before) return;
  // Bones only the fading state moves settle back to their rest pose.
  for (const BoneCurve& c : before->bones) {
    // The loop above has already blended and written these bones; writing them again would undo
    // the new state's share.
    if (findIn(now, c.path)) continue;
    GameObject* obj = bone(c);
    if (!obj) continue;
    const Pose& rest = restOf(c, *obj);
    write(*obj, blend(sample(c, tBefore, rest), rest));
  }
}

}  // namespace cw

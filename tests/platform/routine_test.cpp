/*
 * Checks on which frame a suspended routine goes on, and what ends it for good. The routines write
 * down frame numbers or count ticks while the tests step the engine frame by frame, and a guard
 * among a routine's locals counts when its coroutine frame is destroyed. Routines hold references
 * to counters on the test's stack, so they have to be gone before the test returns.
 */
#include <functional>
#include <memory>

#include "engine_fixture.hpp"
#include "platform/log.hpp"

namespace cw::test {
namespace {

// Counts its own destruction: shows that a routine's frame (and its locals) went away.
struct FrameGuard {
  explicit FrameGuard(int& destroyed) : destroyed_(destroyed) {}
  ~FrameGuard() { ++destroyed_; }
  int& destroyed_;
};

class Host : public Component {
 public:
  // Never returns by itself, so the guard can only count when somebody else destroys the suspended
  // frame.
  Routine Ticker(int& ticks, int& destroyed) {
    FrameGuard guard(destroyed);
    for (;;) {
      co_await NextFrame{};
      ++ticks;
    }
  }

  Routine Timeline(Events& events) {
    events.push_back("begin@" + frame());
    co_await NextFrame{};
    events.push_back("frame@" + frame());
    co_await WaitForSeconds{0.25f};
    events.push_back("seconds@" + frame());
    co_await WaitUntil{[this] { return ready; }};
    events.push_back("until@" + frame());
    co_await Inner(events);
    events.push_back("end@" + frame());
  }

  Routine Inner(Events& events) {
    events.push_back("inner@" + frame());
    co_await NextFrame{};
    co_await NextFrame{};
    events.push_back("inner end@" + frame());
  }

  bool ready = false;

 private:
  std::string frame() const { return std::to_string(engine().time().frameCount()); }
};

TEST_F(EngineTest, RoutineWaitsForFramesSecondsConditionsAndInnerRoutines) {
  auto* host = engine.CreateObject("host")->AddComponent<Host>();
  host->StartCoroutine(host->Timeline(events));
  EXPECT_EQ(events, (Events{"begin@0"})) << "runs at once up to its first wait";

  frames(5, 0.1f);  // frame 1 ends the NextFrame wait; frame 4 (t = 0.4) the 0.25 s that began at t = 0.1
  host->ready = true;
  frames(5, 0.1f);
  // ready is set after frame 5, so frame 6 is the first to see it, and Inner starts within that
  // same frame. Its two waits end in frame 8, where Timeline also goes on without losing a frame.
  EXPECT_EQ(events, (Events{"begin@0", "frame@1", "seconds@4", "until@6", "inner@6", "inner end@8", "end@8"}));
}

TEST_F(EngineTest, RoutineStartedDuringAFrameWaitsForTheNext) {
  struct Starter : Component {
    Events* events = nullptr;
    Routine Note() {
      co_await NextFrame{};
      events->push_back("resumed@" + std::to_string(engine().time().frameCount()));
    }
    void Update() override {
      // The routine begins in the middle of frame 2; what is left of that frame must not count as
      // its next one, hence the resume in frame 3.
      if (engine().time().frameCount() == 2) StartCoroutine(Note());
    }
  };
  engine.CreateObject("starter")->AddComponent<Starter>()->events = &events;
  frames(4);
  EXPECT_EQ(events, (Events{"resumed@3"}));
}

struct RoutineFateCase {
  const char* name;
  std::function<void(Engine&, Host*)> act;
  bool keepsTicking;
};

class RoutineFate : public EngineTest, public ::testing::WithParamInterface<RoutineFateCase> {};

TEST_P(RoutineFate, RoutineBelongsToItsComponentAndObject) {
  GameObject* parent = engine.CreateObject("parent");
  auto* host = engine.CreateObject("host", parent)->AddComponent<Host>();
  int ticks = 0;
  int destroyed = 0;
  host->StartCoroutine(host->Ticker(ticks, destroyed));
  frames(2);
  ASSERT_EQ(ticks, 2);

  GetParam().act(engine, host);
  frames(3);
  if (GetParam().keepsTicking) {
    // Two ticks before the act and one for each of the three frames after it.
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(destroyed, 0);
  } else {
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(destroyed, 1) << "the routine's frame is destroyed, not left suspended";
  }
  // The counters live on this stack: end the routine before they go.
  engine.DestroyImmediate(parent);
}

// Disabling only the component leaves the routine running, while deactivating its object, or the
// parent above it, ends it. Untouched is the baseline that proves the ticks go on when nothing is
// done.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoutineFate,
    ::testing::Values(
        RoutineFateCase{"Untouched", [](Engine&, Host*) {}, true},
        RoutineFateCase{"ComponentDisabled", [](Engine&, Host* h) { h->SetEnabled(false); }, true},
        RoutineFateCase{"StopAllCoroutines", [](Engine&, Host* h) { h->StopAllCoroutines(); }, false},
        RoutineFateCase{"ObjectDeactivated", [](Engine&, Host* h) { h->gameObject()->SetActive(false); }, false},
        RoutineFateCase{"ParentDeactivated",
                        [](Engine&, Host* h) { h->gameObject()->parent()->SetActive(false); }, false},
        RoutineFateCase{"ObjectDestroyed", [](Engine& e, Host* h) { e.Destroy(h->gameObject()); }, false},
        RoutineFateCase{"ParentDestroyed", [](Engine& e, Host* h) { e.Destroy(h->gameObject()->parent()); },
                        false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, RoutineThatStopsOrDestroysItsOwnerEndsCleanly) {
  struct SelfStopper : Component {
    int* destroyed = nullptr;
    bool destroyObject = false;
    // The routine is running when it asks for its own end, and C++ forbids destroying a coroutine
    // that is not suspended, so its frame can go only once it waits again. Nothing after the
    // DestroyImmediate call touches the component.
    Routine Run() {
      FrameGuard guard(*destroyed);
      co_await NextFrame{};
      if (destroyObject) {
        engine().DestroyImmediate(gameObject());
      } else {
        StopAllCoroutines();
      }
      co_await NextFrame{};
      ADD_FAILURE() << "a stopped routine resumed";
    }
  };
  for (bool destroyObject : {false, true}) {
    // Fresh for each pass, so both ways of ending must count exactly one destruction, neither none
    // nor two.
    int destroyed = 0;
    auto* s = engine.CreateObject("stopper")->AddComponent<SelfStopper>();
    s->destroyed = &destroyed;
    s->destroyObject = destroyObject;
    s->StartCoroutine(s->Run());
    frames(3);
    EXPECT_EQ(destroyed, 1) << (destroyObject ? "destroying its object" : "stopping itself");
  }
}

TEST_F(EngineTest, RoutineOnInactiveObjectIsRefused) {
  LogCapture log;
  auto* host = engine.CreateObject("sleeper")->AddComponent<Host>();
  host->gameObject()->SetActive(false);
  int ticks = 0;
  int destroyed = 0;
  host->StartCoroutine(host->Ticker(ticks, destroyed));
  // Activating the object afterwards gives a routine that had merely been parked the chance to
  // tick, which the check below rules out.
  host->gameObject()->SetActive(true);
  frames(2);
  EXPECT_EQ(ticks, 0) << "the refused routine is dropped, not kept for later";
  EXPECT_TRUE(log.contains("StartCoroutine: sleeper is not active, the routine does not run"));
}

}  // namespace
}  // namespace cw::test

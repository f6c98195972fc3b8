/*
 * Checks the order in which the engine calls component hooks and how it divides time into fixed
 * steps. Recorder components append the name of each hook to a shared event list, which the tests
 * compare with the full expected sequence. Table-driven cases cover waking, hiding, disabling and
 * destroying; others cover fixed steps at several frame times and changes made to the scene in the
 * middle of a frame. The last test covers the pause notice.
 */
#include <functional>

#include "engine_fixture.hpp"

namespace cw::test {
namespace {

struct LifecycleCase {
  const char* name;
  // Gets the engine, the object and the event list; returns nothing, marks steps in events.
  std::function<void(Engine&, GameObject*, Events&)> act;
  Events expected;
};

void step(Engine& e, Events& events) {
  // The marker goes in before the step, so the list shows which hooks ran inside a frame and which
  // ran straight from a call such as SetActive.
  events.push_back("|frame");
  e.Step(0.02f);
}

class LifecycleOrder : public EngineTest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(LifecycleOrder, HooksArriveInOrder) {
  GameObject* obj = engine.CreateObject("obj");
  // The act function writes its markers to the same list the Recorder fills, so one comparison
  // covers both the hooks and their place between the steps.
  GetParam().act(engine, obj, events);
  EXPECT_EQ(events, GetParam().expected);
}

// A full frame for a component that has already started. Start is absent because it comes only in
// the first frame that the component runs.
const Events kFrame = {"|frame", "FixedUpdate", "Update", "LateUpdate"};

Events join(std::initializer_list<Events> parts) {
  Events all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LifecycleOrder,
    ::testing::Values(
        LifecycleCase{"AddedToActiveObject",
                      [](Engine& e, GameObject* o, Events& ev) {
                        // The object is active, so Awake and OnEnable run inside this call, before
                        // any frame; Start waits for the first step.
                        o->AddComponent<Recorder>(ev);
                        step(e, ev);
                        step(e, ev);
                        ev.push_back("|destroy");
                        // Called between frames, Destroy has to send its hooks before it returns,
                        // as no further step runs before the comparison.
                        e.Destroy(o);
                      },
                      join({{"Awake", "OnEnable", "|frame", "Start", "FixedUpdate", "Update", "LateUpdate"},
                            kFrame,
                            {"|destroy", "OnDisable", "OnDestroy"}})},
        LifecycleCase{"AddedToInactiveObjectWakesWhenShown",
                      [](Engine& e, GameObject* o, Events& ev) {
                        o->SetActive(false);
                        // On a hidden object the component is not even woken, so the frame that
                        // follows leaves nothing but its marker.
                        o->AddComponent<Recorder>(ev);
                        step(e, ev);
                        ev.push_back("|show");
                        o->SetActive(true);
                        step(e, ev);
                      },
                      {"|frame", "|show", "Awake", "OnEnable", "|frame", "Start", "FixedUpdate", "Update",
                       "LateUpdate"}},
        LifecycleCase{"DisabledComponentWakesButGetsNoUpdates",
                      [](Engine& e, GameObject* o, Events& ev) {
                        o->SetActive(false);
                        // Disabled before its first showing, the component later gets Awake but no
                        // OnEnable, and without being enabled it gets no Start either.
                        o->AddComponent<Recorder>(ev)->SetEnabled(false);
                        o->SetActive(true);
                        step(e, ev);
                        step(e, ev);
                      },
                      {"Awake", "|frame", "|frame"}},
        LifecycleCase{"ReenabledComponentStartsOnce",
                      [](Engine& e, GameObject* o, Events& ev) {
                        auto* r = o->AddComponent<Recorder>(ev);
                        step(e, ev);
                        r->SetEnabled(false);
                        step(e, ev);
                        // Enabling again sends OnEnable at once. The next frame is an ordinary
                        // one, because Start has already run.
                        r->SetEnabled(true);
                        step(e, ev);
                      },
                      join({{"Awake", "OnEnable", "|frame", "Start", "FixedUpdate", "Update", "LateUpdate",
                             "OnDisable", "|frame", "OnEnable"},
                            kFrame})},
        LifecycleCase{"HiddenParentDisablesAndShowsAgainWithoutAwake",
                      [](Engine& e, GameObject* o, Events& ev) {
                        GameObject* child = e.CreateObject("child", o);
                        child->AddComponent<Recorder>(ev);
                        step(e, ev);
                        // The Recorder sits on the child, so hiding and showing the parent must
                        // reach it through the hierarchy.
                        o->SetActive(false);
                        step(e, ev);
                        o->SetActive(true);
                        step(e, ev);
                      },
                      join({{"Awake", "OnEnable", "|frame", "Start", "FixedUpdate", "Update", "LateUpdate",
                             "OnDisable", "|frame", "OnEnable"},
                            kFrame})},
        LifecycleCase{"NeverShownComponentGetsNoDestroyHooks",
                      [](Engine& e, GameObject* o, Events& ev) {
                        o->SetActive(false);
                        o->AddComponent<Recorder>(ev);
                        // A component that was never woken has nothing to undo, so neither
                        // OnDisable nor OnDestroy is sent.
                        e.Destroy(o);
                      },
                      {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, ActiveInHierarchyFollowsEveryAncestor) {
  GameObject* root = engine.CreateObject("root");
  GameObject* middle = engine.CreateObject("middle", root);
  GameObject* leaf = engine.CreateObject("leaf", middle);
  leaf->AddComponent<Recorder>(events);

  root->SetActive(false);
  // Hiding an ancestor leaves the object's own flag alone; only the combined state changes.
  EXPECT_TRUE(leaf->activeSelf());
  EXPECT_FALSE(leaf->activeInHierarchy());
  EXPECT_EQ(events, (Events{"Awake", "OnEnable", "OnDisable"}));

  middle->SetActive(false);
  root->SetActive(true);
  EXPECT_FALSE(leaf->activeInHierarchy()) << "the hidden middle object still hides the leaf";

  // Moving the middle out from under nothing changes; moving the leaf to the root shows it.
  leaf->SetParent(root);
  EXPECT_TRUE(leaf->activeInHierarchy());
  EXPECT_EQ(events.back(), "OnEnable");

  // The middle object is still hidden although the root is shown, so the new child inherits a
  // hidden state at creation.
  GameObject* born = engine.CreateObject("born", middle);
  EXPECT_FALSE(born->activeInHierarchy()) << "a child created under a hidden parent starts hidden";
}

// One row of the fixed step table. The list gives the steps expected in each frame, and its length
// also sets how many frames are run.
struct FixedStepCase {
  const char* name;
  float frameTime;
  float timeScale;
  std::vector<int> stepsPerFrame;
};

class StepCounter : public Component {
 public:
  int fixed = 0;
  std::vector<float> fixedDeltas;
  std::vector<float> updateDeltas;

 protected:
  void FixedUpdate() override {
    ++fixed;
    // Inside FixedUpdate the delta time reads as the fixed step, while in Update it reads as the
    // scaled frame time. Recording both shows that the engine switches between them.
    fixedDeltas.push_back(engine().time().deltaTime());
  }
  void Update() override { updateDeltas.push_back(engine().time().deltaTime()); }
};

class FixedSteps : public EngineTest, public ::testing::WithParamInterface<FixedStepCase> {};

TEST_P(FixedSteps, AccumulateGameTimeIntoWholeSteps) {
  const auto& c = GetParam();
  auto* counter = engine.CreateObject("counter")->AddComponent<StepCounter>();
  engine.time().SetTimeScale(c.timeScale);
  std::vector<int> steps;
  for (std::size_t i = 0; i < c.stepsPerFrame.size(); ++i) {
    // The difference in the counter gives the steps of this frame alone, which shows how leftover
    // time carries over to later frames.
    const int before = counter->fixed;
    engine.Step(c.frameTime);
    steps.push_back(counter->fixed - before);
  }
  EXPECT_EQ(steps, c.stepsPerFrame);
  for (float d : counter->fixedDeltas) EXPECT_FLOAT_EQ(d, 0.02f);
  // This holds for the stalled case too: the fixed steps are capped, but Update still sees the
  // whole 0.5 s.
  for (float d : counter->updateDeltas) EXPECT_FLOAT_EQ(d, c.frameTime * c.timeScale);
}

// Frames of 0.05 s run two steps of 0.02 s and keep 0.01 s, so the next frame has 0.06 s and runs
// three. At sixty frames a second the sixth frame brings the total to 0.1 s, the fifth step, and
// the seventh has too little left. A 0.5 s stall would need 25 steps but gets 5.
INSTANTIATE_TEST_SUITE_P(Cases, FixedSteps,
                         ::testing::Values(FixedStepCase{"ShortFrames", 0.01f, 1.0f, {0, 1, 0, 1, 0, 1}},
                                           FixedStepCase{"ExactFrames", 0.02f, 1.0f, {1, 1, 1, 1}},
                                           FixedStepCase{"LongFrames", 0.05f, 1.0f, {2, 3, 2, 3}},
                                           FixedStepCase{"SixtyHertz", 1.0f / 60.0f, 1.0f, {0, 1, 1, 1, 1, 1, 0}},
                                           FixedStepCase{"StallIsCapped", 0.5f, 1.0f, {5, 5}},
                                           FixedStepCase{"DoubleSpeed", 0.02f, 2.0f, {2, 2}},
                                           FixedStepCase{"Paused", 0.05f, 0.0f, {0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

class Spawner : public Component {
 public:
  explicit Spawner(Events& events) : events_(events) {}

 protected:
  void Update() override {
    // Without this guard a new object would be made in each frame, and the second frame's events
    // would no longer match.
    if (spawned_) return;
    spawned_ = true;
    engine().CreateObject("spawned")->AddComponent<Recorder>(events_);
  }

 private:
  Events& events_;
  bool spawned_ = false;
};

TEST_F(EngineTest, ObjectCreatedDuringAFrameStartsOnTheNext) {
  engine.CreateObject("spawner")->AddComponent<Spawner>(events);
  frames(1);
  // The new component wakes during the spawner's Update but gets no LateUpdate in that same frame;
  // its Start and updates wait for the next one.
  EXPECT_EQ(events, (Events{"Awake", "OnEnable"}));
  frames(1);
  EXPECT_EQ(events, (Events{"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"}));
}

// Destroys a later object at once, itself at the end of the frame, and makes a new object.
class Wrecker : public Component {
 public:
  GameObject* victim = nullptr;
  Events* events = nullptr;

 protected:
  void Update() override {
    // The victim is set after a first quiet frame, so until then the component does nothing.
    if (!victim) return;
    engine().DestroyImmediate(victim);
    engine().Destroy(gameObject());
    engine().CreateObject("newcomer")->AddComponent<Recorder>(*events, "newcomer.");
    // The child is removed at once although its parent is already marked for destruction, so the
    // end of the frame must cope with a child that is gone.
    engine().DestroyImmediate(gameObject()->GetChild(0));
  }
};

TEST_F(EngineTest, DestroyingAndCreatingDuringUpdateIsSafe) {
  auto* wrecker = engine.CreateObject("wrecker")->AddComponent<Wrecker>();
  // The child and the victim are created after the wrecker, so their Update would come later in
  // the frame in which it destroys them.
  engine.CreateObject("wrecker child", wrecker->gameObject())->AddComponent<Recorder>(events, "child.");
  GameObject* victim = engine.CreateObject("victim");
  victim->AddComponent<Recorder>(events, "victim.");
  // Taken now because the wrecker component goes away with its object, and the check after the
  // frame may not read through it.
  GameObject* wreckerObject = wrecker->gameObject();
  frames(1);
  // Drops the waking and first frame hooks, so the comparison below covers the destructive frame
  // alone.
  events.clear();
  wrecker->victim = victim;
  wrecker->events = &events;

  frames(1);
  EXPECT_FALSE(engine.IsAlive(victim));
  EXPECT_FALSE(engine.IsAlive(wreckerObject));
  // Both FixedUpdate calls come first because fixed steps run before Update. The newcomer wakes in
  // between but is not started in this frame.
  EXPECT_EQ(events, (Events{"child.FixedUpdate", "victim.FixedUpdate", "victim.OnDisable", "victim.OnDestroy", "newcomer.Awake", "newcomer.OnEnable",
                            "child.OnDisable", "child.OnDestroy"}))
      << "objects destroyed before their turn get no Update in that frame";
  ASSERT_NE(engine.Find("newcomer"), nullptr);
}

struct PauseListener : Component {
  std::vector<bool> heard;
  void OnApplicationPause(bool paused) override { heard.push_back(paused); }
};

TEST_F(EngineTest, ApplicationPauseReachesOnlyRunningComponents) {
  auto* running = engine.CreateObject("running")->AddComponent<PauseListener>();
  auto* disabled = engine.CreateObject("disabled")->AddComponent<PauseListener>();
  disabled->SetEnabled(false);
  GameObject* hidden = engine.CreateObject("hidden");
  auto* underHidden = engine.CreateObject("child", hidden)->AddComponent<PauseListener>();
  hidden->SetActive(false);

  // No frame has run yet, so being awake, enabled and visible must be enough to hear the notice,
  // even before Start.
  engine.SendApplicationPause(true);
  engine.SendApplicationPause(false);
  EXPECT_EQ(running->heard, (std::vector<bool>{true, false})) << "before its first frame too";
  EXPECT_TRUE(disabled->heard.empty());
  EXPECT_TRUE(underHidden->heard.empty());
}

}  // namespace
}  // namespace cw::test

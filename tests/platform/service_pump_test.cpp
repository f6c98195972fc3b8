/*
 * Pins down where service pumps, callbacks the engine runs once a frame, sit in the frame, and how
 * routines wait for values delivered there. Pumps run after input is taken in and before a
 * requested scene load and the component callbacks, so what they deliver takes effect in the same
 * frame. The tests register pumps, step frames and compare the fixture's event list or local
 * counters. The routine tests deliver through a PendingSource, whose pending side a coroutine
 * awaits.
 */
#include "engine_fixture.hpp"

namespace cw::test {
namespace {

TEST_F(EngineTest, ServicePumpsDeliverAfterInputAndBeforeTheFramesSceneLoadAndComponents) {
  engine.scenes().Register(
      "Arrival", 1, [this](Engine& e) { e.CreateObject("scene")->AddComponent<Recorder>(events, "scene "); });
  engine.CreateObject("kept")->AddComponent<Recorder>(events, "kept ");
  // Without this the load of "Arrival" would take the object away, and its entries could not show
  // how old and new objects share the frame.
  engine.DontDestroyOnLoad(engine.Find("kept"));
  engine.AddServicePump([this](Engine& e) {
    events.push_back(e.input().GetKey(Key::Space) ? "pump sees this frame's input" : "pump sees no input");
    // A reply that moves the player to a new scene: the load happens in this same frame.
    if (e.time().frameCount() == 1) e.scenes().LoadScene("Arrival");
  });
  // Drops what setting up recorded, so the list holds this one frame only.
  events.clear();
  engine.Step(0.02f, InputFrame{}.Hold(Key::Space));
  EXPECT_EQ(events, (Events{"pump sees this frame's input", "scene Awake", "scene OnEnable", "kept Start",
                            "scene Start", "kept FixedUpdate", "scene FixedUpdate", "kept Update",
                            "scene Update", "kept LateUpdate", "scene LateUpdate"}));
}

TEST_F(EngineTest, ServicePumpCallbacksRunInsideTheFramesCallbackScope) {
  GameObject* target = engine.CreateObject("target");
  target->AddComponent<Recorder>(events);
  // Starts false so that the test also fails if the pump never runs.
  bool aliveRightAfterDestroy = false;
  engine.AddServicePump([&](Engine& e) {
    if (!e.IsAlive(target)) return;
    e.Destroy(target);
    aliveRightAfterDestroy = e.IsAlive(target);
  });
  events.clear();
  frames(1);
  EXPECT_TRUE(aliveRightAfterDestroy)
      << "a Destroy asked for in delivery is deferred, as everywhere in a frame";
  EXPECT_EQ(events, (Events{"OnDisable", "OnDestroy"}))
      << "marked in delivery: no Start or Update, gone at the end";
  EXPECT_FALSE(engine.IsAlive(target));
}

TEST_F(EngineTest, ServicePumpsRemovedOrAddedDuringDeliveryTakeEffectAtOnceAndNextFrame) {
  int second = 0;
  int added = 0;
  // Captured by reference, since the pump that uses it is registered before the id exists.
  int secondId = 0;
  engine.AddServicePump([&](Engine& e) {
    // Limited to one frame; otherwise a further pump would be added in each later frame and the
    // count below would grow.
    if (e.time().frameCount() == 2) {
      e.RemoveServicePump(secondId);
      e.AddServicePump([&](Engine&) { ++added; });
    }
  });
  secondId = engine.AddServicePump([&](Engine&) { ++second; });
  // Frame 1 calls the second pump once. Frame 2 removes it before its turn and adds the new one,
  // which frame 3 calls once.
  frames(3);
  EXPECT_EQ(second, 1) << "removed by an earlier pump of frame 2: not called in that frame";
  EXPECT_EQ(added, 1) << "added in frame 2: first called in frame 3";
}

// A routine that waits for a value a service delivers in a later frame.
class Asker : public Component {
 public:
  // The pending value is copied into the coroutine, but events is only a reference, so the list
  // must outlive the routine.
  Routine Ask(Pending<std::string> answer, Events& events) {
    std::string text = co_await WaitForReply{answer};
    events.push_back(text + "@" + std::to_string(engine().time().frameCount()));
  }
};

TEST_F(EngineTest, RoutineWaitingForAReplyResumesInTheFrameOfItsDelivery) {
  PendingSource<std::string> source;
  engine.AddServicePump([&](Engine& e) {
    if (e.time().frameCount() == 3) source.Deliver("pong");
  });
  auto* asker = engine.CreateObject("asker")->AddComponent<Asker>();
  asker->StartCoroutine(asker->Ask(source.pending(), events));
  // Frames 1 and 2 bring nothing. The next two steps are frames 3 and 4: the value is delivered
  // and the routine resumes in frame 3, and frame 4 adds no second entry.
  frames(2);
  EXPECT_EQ(events, (Events{}));
  frames(2);
  EXPECT_EQ(events, (Events{"pong@3"}));
}

TEST_F(EngineTest, RoutineWaitingForAReplyAlreadyInStillWaitsOneFrame) {
  PendingSource<std::string> source;
  // Delivered before anyone waits: the source keeps the value for a later wait and ignores the
  // second delivery.
  source.Deliver("early");
  source.Deliver("late");
  auto* asker = engine.CreateObject("asker")->AddComponent<Asker>();
  asker->StartCoroutine(asker->Ask(source.pending(), events));
  EXPECT_EQ(events, (Events{})) << "every wait lasts at least until the next frame";
  frames(1);
  EXPECT_EQ(events, (Events{"early@1"})) << "the first delivery counts";
}

}  // namespace
}  // namespace cw::test

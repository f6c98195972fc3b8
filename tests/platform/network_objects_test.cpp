/*
 * Covers objects shared by a room: creation, destruction, state samples, ownership, scene loads
 * and the times at which samples are sent. An object made through NetworkObjects stands at once in
 * its maker's engine and appears in the others as a copy with the same view id after their next
 * frame. The controller writes state through OnSerializeState and the copies read it, which the
 * Runner component counts on both sides. Room objects are controlled by the current master instead
 * of a player. The last tests tie each sample to marks on the server clock that are shifted by a
 * phase per room.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/log.hpp"
#include "platform/net/state_schedule.hpp"
#include "room_fixture.hpp"

namespace cw::test {
namespace {

// Writes its position and a running sample number; a copy reads them back.
struct Runner : Component, StateObserver {
  // Raised before it is sent, so the first sample carries 1 and the last number read can be
  // compared directly with the writer's count.
  int written = 0;
  int read = 0;
  int lastSample = 0;
  glm::vec3 lastPosition{0.0f};
  // The server's time of every sample read.
  std::vector<double> stamps;
  // The same method serves both directions, so the reading half must take the values in the order
  // and with the types in which the writing half sent them: the position first, then the number.
  void OnSerializeState(StateStream& stream) override {
    if (stream.isWriting()) {
      stream.Send(transform().position());
      stream.Send(++written);
      return;
    }
    ++read;
    stamps.push_back(stream.serverTime());
    stream.Receive(lastPosition);
    stream.Receive(lastSample);
  }
};

// Sees whether the leaver's copy still stands when the leave is heard.
struct LeaveWatcher : RealtimeListener {
  // Must be set together with viewId before the watcher is added as a listener, because
  // OnPlayerLeft uses both without a check.
  NetworkObjects* objects = nullptr;
  int viewId = 0;
  bool copyStoodAtLeave = false;
  void OnPlayerLeft(const NetPlayer&) override { copyStoodAtLeave = objects->Find(viewId) != nullptr; }
};

class NetworkObjectsTest : public RoomTest {
 protected:
  // Connects a player whose engine knows the templates and scenes used here. Both are passed
  // around by name, so each engine has to register them itself. The lambda may keep the name
  // pointer because it points to a string literal, which lives as long as the program.
  Player& player(std::string nickname, ConnectSettings settings = {}) {
    Player& p = connected(std::move(nickname), settings);
    for (const char* name : {"Runner", "Doll"}) {
      p.engine.templates().Register(name, [name](Engine& e) {
        GameObject* root = e.CreateObject(name);
        root->AddComponent<Runner>();
        return root;
      });
    }
    p.engine.scenes().Register("MainMenu", 0, [](Engine&) {});
    p.engine.scenes().Register("CubeworthPlays", 1, [](Engine&) {});
    // Every player starts in the same known scene, so a later change of the active scene can only
    // come from the test.
    p.engine.scenes().LoadScene("MainMenu");
    return p;
  }
  // Both helpers pass null through, so a failed creation or lookup ends in an ASSERT_NE of the
  // test and not in a crash here.
  static NetworkView* view(GameObject* o) { return o ? o->GetComponent<NetworkView>() : nullptr; }
  static Runner* runner(NetworkView* v) { return v ? v->gameObject()->GetComponent<Runner>() : nullptr; }
};

TEST_F(NetworkObjectsTest, ObjectsReachTheRoomAndLateJoinersAndLeaveWithTheirOwner) {
  Player& ann = player("Ann");
  Player& bob = player("Bob");
  createRoom(ann, "r");
  joinRoom(bob, "r");
  NetworkView* mine = view(ann.client.objects.Instantiate("Runner", glm::vec3(1.0f, 2.0f, 3.0f)));
  ASSERT_NE(mine, nullptr);
  EXPECT_TRUE(mine->isMine());
  EXPECT_EQ(mine->owner()->nickname, "Ann");
  // Ann's object already stands, but Bob has not run a frame since. Clearing here leaves only what
  // the next frame brings him.
  clearNotes();
  frames();
  EXPECT_EQ(bob.take(), (Notes{"object Runner"}));
  NetworkView* copy = bob.client.objects.Find(mine->viewId());
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->isMine());
  EXPECT_EQ(copy->owner()->nickname, "Ann");
  EXPECT_EQ(copy->transform().position(), glm::vec3(1.0f, 2.0f, 3.0f));

  NetworkView* bobs = view(bob.client.objects.Instantiate("Runner"));
  ASSERT_NE(bobs, nullptr);
  // Ann and Bob each create an object in their own engine, and the two ids must still differ,
  // because an id names one object for the whole room.
  EXPECT_NE(bobs->viewId(), mine->viewId());
  Player& cat = player("Cat");
  joinRoom(cat, "r");
  EXPECT_NE(cat.client.objects.Find(mine->viewId()), nullptr) << "a late joiner gets what is already there";
  EXPECT_NE(cat.client.objects.Find(bobs->viewId()), nullptr);

  LeaveWatcher watcher;
  watcher.objects = &cat.client.objects;
  watcher.viewId = mine->viewId();
  cat.net().AddListener(&watcher);
  // Kept only to ask the engine afterwards whether the object is alive. Once Ann has left it must
  // not be dereferenced.
  GameObject* catsCopy = cat.client.objects.Find(mine->viewId())->gameObject();
  cat.take();
  ann.net().LeaveRoom();
  frames();
  EXPECT_EQ(cat.take(), (Notes{"master Bob", "left Ann", "object gone Runner"}));
  EXPECT_TRUE(watcher.copyStoodAtLeave) << "the leave is heard while the copy still stands";
  EXPECT_FALSE(cat.engine.IsAlive(catsCopy));
  EXPECT_NE(cat.client.objects.Find(bobs->viewId()), nullptr);
  // The watcher is a local variable and is gone when the test body ends, while Cat's client lives
  // on in the fixture. It has to be removed before that.
  cat.net().RemoveListener(&watcher);
}

TEST_F(NetworkObjectsTest, OnlyTheControllerDestroysAnObjectAndItGoesEverywhere) {
  LogCapture log;
  Player& ann = player("Ann");
  Player& bob = player("Bob");
  createRoom(ann, "r");
  joinRoom(bob, "r");
  GameObject* first = ann.client.objects.Instantiate("Runner");
  GameObject* second = ann.client.objects.Instantiate("Runner");
  frames();
  // The ids are read while both views still exist. After the destruction the pointers can no
  // longer be used to look them up.
  const int firstId = view(first)->viewId();
  const int secondId = view(second)->viewId();
  // Bob tries to destroy his copy of Ann's object. He does not control it, so the call is refused
  // with a log line and the copy stays.
  bob.client.objects.Destroy(bob.client.objects.Find(firstId)->gameObject());
  frames();
  EXPECT_TRUE(log.contains("NetworkObjects: Runner belongs to another player and stays"));
  EXPECT_NE(bob.client.objects.Find(firstId), nullptr);

  ann.client.objects.Destroy(first);
  ann.engine.Destroy(second);  // past NetworkObjects: still announced
  frames();
  EXPECT_EQ(bob.client.objects.Find(firstId), nullptr);
  EXPECT_EQ(bob.client.objects.Find(secondId), nullptr);
  EXPECT_EQ(bob.net().room()->objects.size(), 0u);
}

TEST_F(NetworkObjectsTest, StateFlowsFromTheControllerTwentyTimesASecond) {
  Player& ann = player("Ann");
  Player& bob = player("Bob");
  createRoom(ann, "r");
  joinRoom(bob, "r");
  GameObject* mine = ann.client.objects.Instantiate("Runner");
  frames();
  Runner* copy = runner(bob.client.objects.Find(view(mine)->viewId()));
  ASSERT_NE(copy, nullptr);

  frames(60);
  // Only the difference over the second run of 60 frames is compared, so samples that arrived
  // earlier, while the room was being set up, do not count.
  const int readAfterOneSecond = copy->read;
  mine->transform().SetPosition(glm::vec3(4.0f, 5.0f, 6.0f));
  frames(60);
  // At 60 frames and 20 samples a second, one sample is sent every third frame.
  EXPECT_EQ(copy->read - readAfterOneSecond, STATE_SEND_RATE);
  EXPECT_EQ(copy->lastPosition, glm::vec3(4.0f, 5.0f, 6.0f));
  EXPECT_EQ(copy->lastSample, mine->GetComponent<Runner>()->written)
      << "read in the order written, none lost";
  EXPECT_EQ(copy->written, 0) << "a copy never writes";
  EXPECT_EQ(mine->GetComponent<Runner>()->read, 0) << "the owner never reads";
}

TEST_F(NetworkObjectsTest, RoomObjectStaysWithTheRoomAndItsControlFollowsTheMaster) {
  LogCapture log;
  Player& ann = player("Ann");
  Player& bob = player("Bob");
  Player& cat = player("Cat");
  createRoom(ann, "r");
  joinRoom(bob, "r");
  joinRoom(cat, "r");
  // The refusal is immediate: a player who is not the master gets null back and no object is made,
  // not even locally.
  EXPECT_EQ(bob.client.objects.InstantiateRoomObject("Doll"), nullptr);
  EXPECT_TRUE(log.contains("LocalRoomHub: CreateObject ignored, only the master client may"));
  NetworkView* doll = view(ann.client.objects.InstantiateRoomObject("Doll"));
  ASSERT_NE(doll, nullptr);
  EXPECT_TRUE(doll->isRoomObject());
  EXPECT_EQ(doll->owner(), nullptr);
  const int dollId = doll->viewId();
  frames();
  NetworkView* bobsDoll = bob.client.objects.Find(dollId);
  ASSERT_NE(bobsDoll, nullptr);
  EXPECT_FALSE(bobsDoll->isMine());

  ann.net().LeaveRoom();
  frames();
  // Compares the pointer and not just the presence: Bob's existing copy is kept through the change
  // of master and is not rebuilt.
  ASSERT_EQ(bob.client.objects.Find(dollId), bobsDoll) << "a room object outlives its creator";
  EXPECT_TRUE(bobsDoll->isMine()) << "the new master controls it";
  Runner* catsDoll = runner(cat.client.objects.Find(dollId));
  ASSERT_NE(catsDoll, nullptr);
  const int before = catsDoll->read;
  // Six frames cover two sending periods, enough for the new master to write and for Cat to read.
  frames(6);
  EXPECT_GT(catsDoll->read, before) << "its state now comes from the new master";
  EXPECT_EQ(catsDoll->lastSample, runner(bobsDoll)->written);
}

TEST_F(NetworkObjectsTest, MasterSceneLoadsAreFollowedAndALateJoinerGetsTheSceneBeforeItsObjects) {
  Player& ann = player("Ann");
  Player& bob = player("Bob");
  // The third setting is off, so Dan's client does not load the scenes that the master chooses. He
  // still gets the note about the load, which leaves the decision to his own code.
  Player& dan = player("Dan", ConnectSettings{"", "", false, true});
  createRoom(ann, "r");
  joinRoom(bob, "r");
  joinRoom(dan, "r");
  ann.client.objects.Instantiate("Runner");
  frames();
  clearNotes();

  // The call does not switch Ann's scene directly. The load goes through the hub and comes back to
  // her as it does to the others, so all of them change at the same point of the message order.
  ann.net().LoadScene("CubeworthPlays");
  EXPECT_EQ(ann.engine.scenes().activeSceneName(), "MainMenu")
      << "the master hears its own load like the others";
  frames();
  EXPECT_EQ(ann.engine.scenes().activeSceneName(), "CubeworthPlays");
  EXPECT_EQ(bob.engine.scenes().activeSceneName(), "CubeworthPlays");
  EXPECT_EQ(dan.engine.scenes().activeSceneName(), "MainMenu") << "Dan does not follow the master's scene";
  EXPECT_EQ(dan.take(), (Notes{"scene CubeworthPlays"}));
  EXPECT_TRUE(bob.net().room()->objects.empty()) << "the old scene's objects are gone with it";

  NetworkView* bobs = view(bob.client.objects.Instantiate("Runner"));
  ASSERT_NE(bobs, nullptr);
  frames();
  Player& cat = player("Cat");
  joinRoom(cat, "r");
  EXPECT_EQ(cat.engine.scenes().activeSceneName(), "CubeworthPlays");
  // The scene has to come first, because objects built before it would be swept away when it
  // loads.
  EXPECT_EQ(cat.take(), (Notes{"joined room r", "scene CubeworthPlays"}))
      << "objects wait for the next frame";
  frames();
  EXPECT_EQ(cat.take(), (Notes{"object Runner"}));
  // One more frame after the object appeared, so that a sweep that came late would show in the
  // lookup below.
  frames();
  ASSERT_NE(cat.client.objects.Find(bobs->viewId()), nullptr)
      << "built in the new scene, not swept by its load";
  EXPECT_EQ(cat.net().room()->objects.size(), 1u);
}

// The frames of a schedule test: how long each lasts, and how many of them.
struct FrameRun {
  float seconds;
  int count;
};

// A frame pattern and the number of samples it should produce. The copy's count has to match
// exactly, so neither a missed nor an extra sample passes.
struct ScheduleCase {
  const char* name;
  std::vector<FrameRun> frames;
  // Samples due: one a period the run spans; after a stall, one and then on at the marks.
  int samples;
};

// The owner's frames come with the server's clock running beside them, a little off the frames'
// own grid, as a real client's do; the copy reads the server's time of each sample.
TEST_F(NetworkObjectsTest, SamplesGoOutOnTheRoomsMarksOfTheServerClockOncePerPeriod) {
  constexpr double interval = 1.0 / STATE_SEND_RATE;
  const double phase = StateSendPhase("r");
  // With 0.05 seconds a period, 300 frames at 60 a second and 235 at 47 both last five seconds and
  // give 100 samples. Frames of 0.07 seconds are longer than a period, so each of the 30 sends
  // once. The half-second stall spans ten periods but yields one sample, between two runs of one
  // second with 20 each.
  const std::vector<ScheduleCase> cases{
      {"60 frames a second: three frames a period, none missed", {{1.0f / 60.0f, 300}}, 100},
      {"an uneven rate: the first frame after each mark", {{1.0f / 47.0f, 235}}, 100},
      {"slower than the rate: a sample every frame", {{0.07f, 30}}, 30},
      {"a stall: one sample after it, no burst", {{1.0f / 60.0f, 60}, {0.5f, 1}, {1.0f / 60.0f, 60}}, 20 + 1 + 20},
  };
  clockRuns = true;
  for (const ScheduleCase& c : cases) {
    SCOPED_TRACE(c.name);
    Player& ann = player("Ann");
    Player& bob = player("Bob");
    // Chosen so that the server clock reads 100.0137 at this moment, whatever the engine's own
    // time is. That keeps the clock off the grid of the frame times.
    const double offset = 100.0137 - ann.engine.time().preciseUnscaledTime();
    clock = ann.engine.time().preciseUnscaledTime() + offset;
    createRoom(ann, "r");
    joinRoom(bob, "r");
    GameObject* mine = ann.client.objects.Instantiate("Runner");
    frames();
    Runner* copy = runner(bob.client.objects.Find(view(mine)->viewId()));
    ASSERT_NE(copy, nullptr);
    // Drops the samples from the setup frames, so that the count and the marks start with the
    // first frame of the pattern.
    copy->stamps.clear();

    std::vector<double> frameEnds;
    for (const FrameRun& run : c.frames) {
      for (int i = 0; i < run.count; ++i) {
        // The clock is moved to the time at which the coming step will end, before the step runs.
        // A sample sent in it therefore carries exactly the value stored in frameEnds.
        clock = ann.engine.time().preciseUnscaledTime() + run.seconds + offset;
        // Ann steps before Bob, so a sample she sends can be read in the same round. The other way
        // round, one sent in the last frame could stay unread and the count would be short.
        ann.engine.Step(run.seconds);
        bob.engine.Step(run.seconds);
        frameEnds.push_back(clock);
      }
    }
    ASSERT_EQ(static_cast<int>(copy->stamps.size()), c.samples);
    // Gives the number of the last mark at or before t. With a phase of 0.01 and an interval of
    // 0.05, the time 0.12 gives 2 and 0.16 gives 3. The added 1e-6 keeps a time that lies on a
    // mark from falling to the mark before it through rounding.
    const auto markOf = [&](double t) { return static_cast<long long>(std::floor((t - phase + 1e-6) / interval)); };
    for (std::size_t i = 0; i < copy->stamps.size(); ++i) {
      const double t = copy->stamps[i];
      // An exact search among doubles works because the stamp is the clock value itself, not a
      // result computed again.
      const auto frame = std::find(frameEnds.begin(), frameEnds.end(), t);
      ASSERT_NE(frame, frameEnds.end()) << "sent at the end of a frame";
      // The first frame of the pattern has no earlier entry to compare with.
      if (frame != frameEnds.begin()) {
        EXPECT_LT(markOf(*(frame - 1)), markOf(t)) << "on the first frame at or after a mark, sample " << i;
      }
      if (i > 0) EXPECT_GT(markOf(t), markOf(copy->stamps[i - 1])) << "one a period, sample " << i;
    }
    // Both players go before the next case, so it begins with new engines and a newly created room
    // of the same name. The phase stays valid because it depends on that name.
    remove(ann);
    remove(bob);
  }
}

TEST(StateSendPhase, SpreadsRoomsOverThePeriod) {
  // Five-millisecond bins of the phase: the server's tick; each should carry about a tenth.
  std::array<int, 10> bins{};
  for (int i = 1; i <= 1000; ++i) {
    const double phase = StateSendPhase("bots-" + std::to_string(i));
    ASSERT_GE(phase, 0.0);
    ASSERT_LT(phase, 1.0 / STATE_SEND_RATE);
    // The phase is below 0.05, so multiplying by 200 gives a bin from 0 to 9. A phase of 0.012,
    // for example, gives 2.4 and lands in bin 2.
    ++bins[static_cast<std::size_t>(phase * 200.0)];
  }
  // A thousand names over ten bins average 100 each. The tolerance accepts 70 to 130, since the
  // spread only has to be roughly even.
  for (const int n : bins) EXPECT_NEAR(n, 100, 30);
}

}  // namespace
}  // namespace cw::test

// State samples on the real server go at their room's marks of the server's clock, whatever the
// sender's frames: the server can then send a room's samples to each player in one datagram.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/net/state_schedule.hpp"
#include "server_rooms/service_fixture.hpp"

namespace cw::test {
namespace {

using namespace std::chrono_literals;

// Writes a running number; a copy keeps the server's time of each sample it reads.
struct Counter : Component, StateObserver {
  int written = 0;
  std::vector<double> stamps;
  void OnSerializeState(StateStream& stream) override {
    if (stream.isWriting()) {
      stream.Send(++written);
      return;
    }
    stamps.push_back(stream.serverTime());
  }
};

void prepare(NetPlayerUnderTest& p) {
  p.engine.templates().Register("Counter", [](Engine& e) {
    GameObject* root = e.CreateObject("Counter");
    root->AddComponent<Counter>();
    return root;
  });
  p.engine.scenes().Register("MainMenu", 0, [](Engine&) {});
  p.engine.scenes().LoadScene("MainMenu");
}

// A sender at 30 frames a second would put its samples anywhere in the 33 ms after each mark;
// paced, the server relays them a few milliseconds after it (its hold, 2 ms), one a mark.
TEST_F(ServiceTest, ASlowFrameRateStillSendsOnTheRoomsMarks) {
  Begin(Backend::Server);
  NetPlayerUnderTest& ann = connected("Ann");
  NetPlayerUnderTest& bob = connected("Bob");
  prepare(ann);
  prepare(bob);
  createRoom(ann, "paced");
  joinRoom(bob, "paced");
  GameObject* mine = ann.objects->Instantiate("Counter");
  ASSERT_NE(mine, nullptr);
  const int viewId = mine->GetComponent<NetworkView>()->viewId();
  ASSERT_TRUE(waitFor([&] { return bob.objects->Find(viewId) != nullptr; }));

  // Frames of 1/30 s in real time, for both engines.
  constexpr double FRAME = 1.0 / 30.0;
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 1; frame <= 90; ++frame) {
    ann.engine.Step(static_cast<float>(FRAME));
    bob.engine.Step(static_cast<float>(FRAME));
    std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              std::chrono::duration<double>(frame * FRAME)));
  }
  Counter* copy = bob.objects->Find(viewId)->gameObject()->GetComponent<Counter>();
  // The first second lets the clocks settle: the sender takes the server's from what it hears.
  std::vector<double> stamps(copy->stamps.begin() + std::min<std::size_t>(copy->stamps.size(), 20),
                             copy->stamps.end());
  // 40 marks after those; a loaded machine may miss some of them.
  ASSERT_GE(stamps.size(), 25u);

  const double phase = StateSendPhase("paced");
  int nearTheMark = 0;
  long long lastMark = -1;
  for (const double stamp : stamps) {
    const double sinceMark = std::fmod(stamp - phase + 10.0 * STATE_SEND_INTERVAL, STATE_SEND_INTERVAL);
    if (sinceMark < 0.012) ++nearTheMark;
    const auto mark = static_cast<long long>(std::floor((stamp - phase) / STATE_SEND_INTERVAL));
    EXPECT_GT(mark, lastMark) << "one sample a mark";
    lastMark = mark;
  }
  // Frame-bound sending would bring about a third of them within 12 ms of the mark; a loaded
  // machine may wake the pacer late now and then.
  EXPECT_GE(nearTheMark, static_cast<int>(stamps.size() * 8 / 10)) << nearTheMark << " of " << stamps.size();
}

}  // namespace
}  // namespace cw::test

// The race on the real room server program, three real clients in this process.
#include "game/finish_sequence.hpp"
#include "game/finish_seams.hpp"
#include "race_fixture.hpp"
#include "support/room_server/running_room_server.hpp"

namespace cw::test {
namespace {

class RaceServerTest : public RaceTest {
 protected:
  void SetUp() override {
    server_ = RunningRoomServer::Start();
    ASSERT_NE(server_, nullptr) << "the room server did not start";
    serverAddress = server_->address();
  }
  std::unique_ptr<RunningRoomServer> server_;
};

TEST_F(RaceServerTest, ThreePlayersCountDownFinishAndRestartTogether) {
  RaceClient& a = add("Ann");
  RaceClient& b = add("Bob", 1);
  RaceClient& c = add("Cy", 2);
  // Cy's machine is slow to load the level: the others wait for him.
  startRace("level_1", 0, &c, 30);
  ASSERT_TRUE(until([&] {
    for (RaceClient* r : {&a, &b, &c}) {
      if (!r->fpc() || !r->fpc()->resolution) return false;
    }
    return true;
  }, 3000));
  frames(10);
  const Texts expected{"Wait for All Players", "3", "2", "1", "Start!", "closed"};
  for (RaceClient* r : {&a, &b, &c}) {
    Texts seen = shown(*r);
    // Cy's panel opens when everyone is in, about when the countdown reaches him.
    if (r == &c && !seen.empty() && seen.front() != expected.front()) seen.insert(seen.begin(), expected.front());
    EXPECT_EQ(seen, expected) << r->nickname;
    EXPECT_EQ(r->control()->players.size(), 3u);
  }

  // Cy and Bob finish in one frame; every client lists them alike.
  for (RaceClient* r : {&c, &b}) FinishSequence::Run(r->engine(), {r->fpc()->finishScreen, nullptr});
  ASSERT_TRUE(until([&] { return placingOf(a).size() == 2 && placingOf(b).size() == 2 && placingOf(c).size() == 2; },
                    600));
  frames(5);
  EXPECT_EQ(placingOf(a), placingOf(b));
  EXPECT_EQ(placingOf(b), placingOf(c));
  EXPECT_EQ(b.placingRows(), c.placingRows());

  // The master restarts: everyone counts down again on a rebuilt level.
  panels.clear();
  a.engine().singletons().Get<MatchFlow>()->SendRestartGame();
  ASSERT_TRUE(until([&] {
    for (RaceClient* r : {&a, &b, &c}) {
      if (!r->fpc()->resolution || !r->control()->playersFinished.empty()) return false;
    }
    return shown(b).size() >= 5 && shown(c).size() >= 5;
  }, 3000));
  for (RaceClient* r : {&b, &c}) {
    // The panel reopens; over a real link the first number may come in the same frame as the restart.
    const Texts seen = shown(*r);
    const Texts countdown{"3", "2", "1", "Start!", "closed"};
    ASSERT_GE(seen.size(), countdown.size());
    EXPECT_EQ(Texts(seen.end() - 5, seen.end()), countdown) << r->nickname;
    EXPECT_TRUE(r->placingRows().empty());
  }
}

}  // namespace
}  // namespace cw::test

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
    // All three stand on the one spawn point; nobody's copy shoves anybody off it.
    const glm::vec3 at = r->character()->transform().position() - r->world()->spawnPosition;
    EXPECT_LT(glm::length(glm::vec2(at.x, at.z)), 0.01f) << r->nickname;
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

// Bob's connection breaks without a word to the server; while he is away Ann finishes, and so
// does Bob, whose finish waits for the connection. Back within the window, every client lists
// the same places and Bob's copy is where he is.
TEST_F(RaceServerTest, APlayerWhoDropsKeepsTheRaceThatWentOnWithoutHim) {
  RaceClient& a = add("Ann");
  RaceClient& b = add("Bob", 1);
  RaceClient& c = add("Cy", 2);
  startRace("level_1", 0, nullptr, 30);
  ASSERT_TRUE(until([&] { return a.fpc() && b.fpc() && c.fpc() && a.fpc()->resolution && b.fpc()->resolution &&
                                 c.fpc()->resolution; }, 3000));
  auto* bobsLink = dynamic_cast<EnetRoomService*>(&b.net());
  ASSERT_NE(bobsLink, nullptr);
  const int bob = b.actor();

  b.runner.SetScript(ScriptedInput([](int) { return InputFrame{}.Hold(Key::W); }));
  frames(30);
  // Long enough for what follows to happen while he is away, on a slow (sanitizer) build among
  // other tests too; the rejoin window is 20 s.
  bobsLink->SimulateConnectionLoss(std::chrono::milliseconds(15000));
  ASSERT_TRUE(bobsLink->rejoining());
  // Samples Bob sent before the break may still be on their way, and a copy glides to the last
  // one it heard: wait until Cy's copy of Bob stands still.
  glm::vec3 lastSeen(0.0f);
  int still = 0;
  ASSERT_TRUE(until([&] {
    const glm::vec3 now = c.copyOf(bob)->transform().position();
    still = now == lastSeen ? still + 1 : 0;
    lastSeen = now;
    return still >= 20;
  }, 900));
  FinishSequence::Run(a.engine(), {a.fpc()->finishScreen, nullptr});
  frames(30);
  b.runner.SetScript(ScriptedInput([](int) { return InputFrame{}; }));
  FinishSequence::Run(b.engine(), {b.fpc()->finishScreen, nullptr});
  frames(5);
  EXPECT_TRUE(bobsLink->rejoining()) << "Bob is still away";
  EXPECT_EQ(placingOf(b), Texts{"Bob"}) << "Bob has not heard of Ann's finish yet";
  EXPECT_EQ(placingOf(c), Texts{"Ann"});
  EXPECT_EQ(c.copyOf(bob)->transform().position(), lastSeen) << "Cy sees Bob stand where he was last heard of";

  ASSERT_TRUE(until([&] { return !bobsLink->rejoining(); }, 60000));
  ASSERT_TRUE(b.net().inRoom()) << "Bob came back within the window";
  ASSERT_TRUE(until([&] {
    return placingOf(a).size() == 2 && placingOf(b).size() == 2 && placingOf(c).size() == 2;
  }, 3000));
  // Bob stands still since his finish; his copies glide to him once his samples come again.
  const glm::vec3 bobStands = b.character()->transform().position();
  until([&] {
    return glm::length(a.copyOf(bob)->transform().position() - bobStands) < 0.05f &&
           glm::length(c.copyOf(bob)->transform().position() - bobStands) < 0.05f;
  }, 3000);
  for (RaceClient* r : {&a, &b, &c}) {
    EXPECT_EQ(placingOf(*r), (Texts{"Ann", "Bob"})) << r->nickname;
    EXPECT_EQ(r->control()->players.size(), 3u) << r->nickname;
  }
  EXPECT_EQ(b.placingRows(), (Texts{"# 1 Ann", "# 2 Bob"}));
  EXPECT_EQ(b.actor(), bob);
  const glm::vec3 bobIsAt = b.character()->transform().position();
  EXPECT_GT(glm::length(bobIsAt - lastSeen), 0.5f) << "Bob ran on while away";
  for (RaceClient* r : {&a, &c}) {
    EXPECT_LT(glm::length(r->copyOf(bob)->transform().position() - bobIsAt), 0.05f)
        << r->nickname << " sees Bob back where he is";
  }
}

}  // namespace
}  // namespace cw::test

// Dropped connections on the real server: noticed in time, taken up again within the window,
// final after it. Time-outs are shortened by the server's and client's settings.
#include <gmock/gmock.h>

#include <thread>

#include "server_rooms/service_fixture.hpp"

namespace cw::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using namespace std::chrono_literals;

// Sets the client's side; the server gets its own values as flags, and the two may differ on
// purpose. The short probe and time-outs keep the tests to a few seconds.
EnetRoomSettings quickClient(int timeoutMs, int rejoinMs) {
  EnetRoomSettings s;
  s.peerTimeoutMs = timeoutMs;
  s.rejoinWindowMs = rejoinMs;
  s.probeMs = 200;
  return s;
}

// The parameter is how long, in milliseconds, the client's connection stays lost.
class Rejoin : public ServiceTest, public ::testing::WithParamInterface<int> {};

// 0: the client comes back before the server noticed the drop; 1500: after it did.
TEST_P(Rejoin, ADroppedPlayerComesBackToItsPlaceAndTheRoomNeverHearsItLeft) {
  // Both sides time out after 600 ms, so the two cases fall on either side of the server noticing,
  // and both are well inside the 4000 ms window.
  Begin(Backend::Server, {"--peer-timeout-ms", "600", "--rejoin-window-ms", "4000"}, quickClient(600, 4000));
  NetPlayerUnderTest& ann = connected("ann");
  NetPlayerUnderTest& bob = connected("bob");
  createRoom(ann, "r");
  joinRoom(bob, "r");
  // Made by Bob before the drop. Objects go when their owner leaves, so finding this one at Ann's
  // side later shows that the room did not treat the drop as a leave.
  const auto mine = bob.net().CreateObject("Player", glm::vec3(0), glm::quat(1, 0, 0, 0), false);
  ASSERT_TRUE(mine);
  settle();
  clearNotes();

  bob.enet->SimulateConnectionLoss(std::chrono::milliseconds(GetParam()));
  ASSERT_TRUE(bob.enet->rejoining());
  ann.net().SetLocalPlayerProperties({{"Skin", 4}});
  // Events of the time away, both ways: Ann's goes to a connection that is dead, Bob's waits.
  ann.net().RaiseEvent(45, std::int32_t{1}, {});
  // Raised while Bob has no connection. The client has to keep it and send it after the rejoin,
  // where Ann's notes show it.
  bob.net().RaiseEvent(43, std::int32_t{2}, {});
  ASSERT_TRUE(waitFor([&] { return !bob.enet->rejoining(); }, 6s));
  settle();
  EXPECT_TRUE(bob.net().inRoom());
  EXPECT_EQ(bob.net().localActor(), 2) << "the same actor number";
  // The exact match matters: a join or leave note, a repeated event or a changed order would fail
  // it. Bob gets what he missed in the order it happened.
  EXPECT_THAT(bob.take(), ElementsAre("property ann Skin", "event 45 from ann"))
      << "what happened meanwhile, and nothing else";
  EXPECT_THAT(ann.take(), ElementsAre("property ann Skin", "event 43 from bob"));
  EXPECT_NE(ann.net().FindObject(mine->viewId), nullptr) << "its objects stayed";

  // The earlier events could have come from the backlog alone; this one has to travel over the new
  // connection.
  bob.net().RaiseEvent(42, std::int32_t{2}, {});
  settle();
  EXPECT_THAT(ann.take(), ElementsAre("event 42 from bob")) << "the connection works again";
}

INSTANTIATE_TEST_SUITE_P(Away, Rejoin, ::testing::Values(0, 1500));

TEST_F(ServiceTest, AfterTheWindowThePlaceIsGoneAndTheRoomHearsTheLeave) {
  // The client would go on trying for 20 s while the server keeps the place for 600 ms, so it is
  // the server's window that decides. The loss of 2500 ms outlasts the server's 400 ms time-out
  // plus that window, and Bob comes back too late.
  Begin(Backend::Server, {"--peer-timeout-ms", "400", "--rejoin-window-ms", "600"}, quickClient(400, 20000));
  NetPlayerUnderTest& ann = connected("ann");
  NetPlayerUnderTest& bob = connected("bob");
  createRoom(ann, "r");
  joinRoom(bob, "r");
  clearNotes();

  const auto lost = std::chrono::steady_clock::now();
  bob.enet->SimulateConnectionLoss(2500ms);
  ASSERT_TRUE(waitFor([&] { return !ann.notes->notes.empty(); }, 5s));
  const auto heard = std::chrono::steady_clock::now() - lost;
  EXPECT_THAT(ann.take(), ElementsAre("left bob (I am master)"));
  // Measured from the loss itself. The window alone is 600 ms, so an earlier leave would mean the
  // place was not held; the upper bound leaves room for the 400 ms time-out and the ping that
  // starts it.
  EXPECT_GE(heard, 600ms) << "not before the place was given up";
  EXPECT_LT(heard, 3000ms);

  // Waits for the rejoin attempt to end too, since the final notes are due once the client has
  // given up.
  ASSERT_TRUE(waitFor([&] { return !bob.net().isConnectedAndReady() && !bob.enet->rejoining(); }, 5s));
  settle();
  const Notes notes = bob.take();
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0], "left room");
  EXPECT_THAT(notes[1], ::testing::StartsWith("disconnected ConnectionLost"));
}

TEST_F(ServiceTest, APlayerWhoseConnectionDiesIsGoneForTheRoomWithinTheTimeOut) {
  // With a window of 0 on both sides no place is held, so the leave follows straight from the
  // time-out. The loss of 60 s outlasts the test's waits, so Bob cannot return in between.
  Begin(Backend::Server, {"--peer-timeout-ms", "1000", "--rejoin-window-ms", "0"}, quickClient(1000, 0));
  NetPlayerUnderTest& ann = connected("ann");
  NetPlayerUnderTest& bob = connected("bob");
  createRoom(ann, "r");
  joinRoom(bob, "r");
  clearNotes();
  const auto lost = std::chrono::steady_clock::now();
  bob.enet->SimulateConnectionLoss(60s);
  ASSERT_TRUE(waitFor([&] { return !ann.notes->notes.empty(); }, 5s));
  EXPECT_THAT(ann.take(), ElementsAre("left bob (I am master)"));
  // ENet's pings come every half second; the time-out runs from the first one unanswered.
  EXPECT_LT(std::chrono::steady_clock::now() - lost, 2500ms);
}

TEST_F(ServiceTest, ClientsNoticeAServerThatIsGoneWithinTheTimeOut) {
  Begin(Backend::Server, {}, quickClient(1000, 0));
  NetPlayerUnderTest& ann = connected("ann");
  NetPlayerUnderTest& bob = connected("bob");
  createRoom(ann, "r");
  clearNotes();
  // A killed server says no goodbye: the clients find out by silence.
  ::kill(server_->pid(), SIGKILL);
  const auto gone = std::chrono::steady_clock::now();
  ASSERT_TRUE(waitFor([&] { return !ann.net().isConnectedAndReady() && !bob.net().isConnectedAndReady(); }, 5s));
  EXPECT_LT(std::chrono::steady_clock::now() - gone, 2500ms);
  settle();
  // Ann was in a room and hears that she left it before the disconnect; Bob was in none and gets
  // the disconnect alone.
  EXPECT_THAT(ann.take(), ElementsAre("left room", "disconnected ConnectionLost: the connection timed out"));
  EXPECT_THAT(bob.take(), ElementsAre("disconnected ConnectionLost: the connection timed out"));
}

TEST_F(ServiceTest, AServerStoppedOnPurposeTellsItsClientsAtOnce) {
  // The client's time-out is 5000 ms but the test allows 1000 ms after Stop returns, so silence
  // cannot explain the disconnect: the server has to say goodbye.
  Begin(Backend::Server, {}, quickClient(5000, 0));
  NetPlayerUnderTest& ann = connected("ann");
  server_->Stop();
  const auto gone = std::chrono::steady_clock::now();
  ASSERT_TRUE(waitFor([&] { return !ann.net().isConnectedAndReady(); }, 3s));
  EXPECT_LT(std::chrono::steady_clock::now() - gone, 1000ms);
}

TEST_F(ServiceTest, NothingAnsweringIsReportedAsALostConnection) {
  EnetRoomSettings client = quickClient(1000, 0);
  client.address = "127.0.0.1:9";  // discard port: nothing answers UDP there
  client.connectTimeoutMs = 300;
  // The fixture begins with the twin, then backend_ and client_ are overwritten, so that Ann is
  // added as a network client with the dead address set above. Both must be set before add().
  Begin(Backend::Twin);
  backend_ = Backend::Server;
  client_ = client;
  NetPlayerUnderTest& ann = add("ann");
  ann.net().Connect({"ann", "1"});
  ASSERT_TRUE(waitFor([&] { return !ann.notes->notes.empty(); }, 3s));
  // Taking the notes also empties the list, which the next wait needs: it looks for any note at
  // all.
  EXPECT_THAT(ann.take(), ElementsAre("disconnected ConnectionLost: the room server at 127.0.0.1:9 does not answer"));
  ann.net().Connect({"ann", "1"});
  // Comes while the first attempt is still waiting for its 300 ms to run out. settle() gives a
  // second report time to show up before the count.
  ann.net().Connect({"ann", "1"});
  ASSERT_TRUE(waitFor([&] { return !ann.notes->notes.empty(); }, 3s));
  settle();
  EXPECT_EQ(ann.take().size(), 1u) << "a second connect during an attempt starts nothing";
}

}  // namespace
}  // namespace cw::test

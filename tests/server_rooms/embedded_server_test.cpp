// Two games on one machine with nothing at the local default address: the first starts the
// bundled room server, the second finds it, they play together, and the server goes with the
// game that started it.
#include <gmock/gmock.h>

#include "server_rooms/service_fixture.hpp"

namespace cw::test {
namespace {

using namespace std::chrono_literals;

TEST_F(ServiceTest, TheFirstGameStartsTheBundledServerAndTheSecondJoinsIt) {
  TempDir logs;
  EnetRoomSettings client;
  client.embeddedServer = CUBEWORTH_ROOMS_BINARY;
  client.embeddedLog = logs.path() / "room-server.log";
  client.probeMs = 300;
  Begin(Backend::Twin);
  backend_ = Backend::Server;
  client_ = client;

  NetPlayerUnderTest& ann = add("ann");
  ann.net().Connect({"ann", "1"});
  ASSERT_TRUE(waitFor([&] { return ann.net().isConnectedAndReady(); }, 8s)) << "nothing came up at " << LOCAL_ROOM_SERVER_ADDRESS;
  if (!ann.enet->startedEmbeddedServer()) GTEST_SKIP() << "a room server already runs at " << LOCAL_ROOM_SERVER_ADDRESS;
  NetPlayerUnderTest& bob = add("bob");
  bob.net().Connect({"bob", "1"});
  ASSERT_TRUE(waitFor([&] { return bob.net().isConnectedAndReady(); }, 3s));
  EXPECT_FALSE(bob.enet->startedEmbeddedServer()) << "the second game uses the first one's server";

  createRoom(ann, "ann");
  joinRoom(bob, "ann");
  ASSERT_TRUE(bob.net().inRoom());
  EXPECT_EQ(ann.net().room()->players.size(), 2u);

  remove(ann);
  EXPECT_TRUE(waitFor([&] { return !bob.net().isConnectedAndReady(); }, 5s)) << "the server stops with its game";
}

}  // namespace
}  // namespace cw::test

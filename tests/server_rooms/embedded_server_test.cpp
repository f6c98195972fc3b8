// Two games on one machine with nothing at the local default address: the first starts the
// bundled room server, the second finds it, they play together, and the server goes with the
// game that started it.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "server_rooms/service_fixture.hpp"

namespace cw::test {
namespace {

using namespace std::chrono_literals;

// True when some program holds the default address's UDP port, whatever protocol it speaks
// (a server of an older build answers this one with a refusal, not a room).
bool defaultAddressTaken() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  const std::string text = LOCAL_ROOM_SERVER_ADDRESS;
  address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(text.substr(text.rfind(':') + 1))));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool taken = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0;
  close(fd);
  return taken;
}

TEST_F(ServiceTest, TheFirstGameStartsTheBundledServerAndTheSecondJoinsIt) {
  if (defaultAddressTaken()) GTEST_SKIP() << "something already listens at " << LOCAL_ROOM_SERVER_ADDRESS;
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

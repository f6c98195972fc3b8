// The room server as a program: its flags, its listening lines, its stats line, its workers.
#include <gmock/gmock.h>

#include <fstream>
#include <regex>

#include "server_rooms/service_fixture.hpp"
#include "support/orphaned_server.hpp"
#include "support/temp_dir.hpp"

namespace cw::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

// The game starts its bundled room server with this flag: killed, it leaves no server behind.
TEST(RoomServerProgramTest, WithExitWithParentItEndsWhenTheGameIsKilled) {
  TempDir dir;
  // Port 0 lets the system pick a free port, so the test cannot clash with a server already
  // running.
  const OrphanOutcome outcome =
      RunServerAndKillItsGame(CUBEWORTH_ROOMS_BINARY, {"--listen", "127.0.0.1:0", "--exit-with-parent"}, dir.path());
  // Without this check a server that failed to start would also pass as one that ended.
  EXPECT_TRUE(outcome.ranWithItsGame) << "the server runs while the game does";
  EXPECT_TRUE(outcome.endedAfterIt);
}

TEST_F(ServiceTest, TheStatsLineCountsPlayersRoomsAndTraffic) {
  // A line each second, so one that counts both players and the room comes well within the 4 s
  // wait.
  Begin(Backend::Server, {"--stats-seconds", "1"});
  NetPlayerUnderTest& ann = connected("ann");
  NetPlayerUnderTest& bob = connected("bob");
  createRoom(ann, "s");
  joinRoom(bob, "s");
  for (int i = 0; i < 20; ++i) ann.net().RaiseEvent(1, std::int32_t{i}, {});
  ASSERT_TRUE(waitFor([&] { return server_->log().find("\"players\":2,\"rooms\":1") != std::string::npos; }, 4s))
      << server_->log();
  // Fixes the names of the fields and their alphabetical order, since tools may read the line. The
  // rates may be any number, zero included; the CPU share may also have an exponent, as in 1e-05.
  const std::regex stats("\"bytes_in_per_s\":[0-9.]+,\"bytes_out_per_s\":[0-9.]+,\"cpu_percent\":[0-9.e-]+,"
                         "\"event\":\"stats\",\"level\":\"info\",\"messages_in_per_s\":[0-9.]+,"
                         "\"messages_out_per_s\":[0-9.]+,\"players\":2,\"rooms\":1");
  EXPECT_TRUE(std::regex_search(server_->log(), stats)) << server_->log();
}

TEST_F(ServiceTest, EachWorkerListensOnItsOwnPortWithItsOwnRooms) {
  Begin(Backend::Server, {"--workers", "2"});
  // The dot does not match a line break, so port and worker are taken from the same log line and
  // not from two different ones.
  const std::regex second("\"event\":\"listening\".*\"port\":([0-9]+).*\"worker\":1");
  std::smatch m;
  ASSERT_TRUE(server_->WaitForLog("\"worker\":1"));
  // Must be a named string that outlives m: the match holds iterators into it, and m[1] is read
  // again further down.
  const std::string log = server_->log();
  ASSERT_TRUE(std::regex_search(log, m, second)) << log;
  EXPECT_NE(std::stoi(m[1]), server_->port());

  NetPlayerUnderTest& ann = connected("ann");
  createRoom(ann, "first");
  // Changed after Ann has connected, so it affects just the players added from here on: Ann is
  // with the first worker and Bob with the second.
  client_.address = "127.0.0.1:" + m[1].str();
  NetPlayerUnderTest& bob = connected("bob");
  createRoom(bob, "second");
  EXPECT_TRUE(ann.net().inRoom());
  EXPECT_TRUE(bob.net().inRoom());
}

TEST(RoomServerProgram, HelpNamesTheSettingsAndABadListenAddressStopsIt) {
  TempDir dir;
  const auto out = dir.path() / "out.txt";
  // Sends both output streams to one file that each run overwrites, so the help text has to be
  // read before the next run. std::system waits for the program, and its result is 0 when the
  // program exits with 0.
  auto run = [&](const std::string& args) {
    return std::system((std::string(CUBEWORTH_ROOMS_BINARY) + " " + args + " > " + out.string() + " 2>&1").c_str());
  };
  EXPECT_EQ(run("--help"), 0);
  std::ifstream in(out);
  const std::string help((std::istreambuf_iterator<char>(in)), {});
  for (const char* flag : {"--listen", "--workers", "--config", "--rejoin-window-ms", "--events-per-second",
                           "--peer-timeout-ms", "--tick-ms"}) {
    EXPECT_THAT(help, HasSubstr(flag));
  }
  // "nowhere" has no port. The program has to end by itself with an error; if it went on serving,
  // this call would not return.
  EXPECT_NE(run("--listen nowhere"), 0);
}

}  // namespace
}  // namespace cw::test

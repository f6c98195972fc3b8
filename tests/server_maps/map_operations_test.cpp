// Running the map server as an operator does: flags, config file, several processes.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <thread>

#include "server_maps/map_backend_test.hpp"
#include "support/map_server/raw_http.hpp"

namespace cw::test {
namespace {

// How one run of the program ended. A status of -1 means that it did not exit by itself, for
// example because a signal killed it.
struct ProgramRun {
  int status = -1;
  std::string output;
};

// Runs the server program to its end and collects what it prints. It blocks until the program
// exits, so it suits runs that stop by themselves, such as --help, a bad flag or --seed. The
// arguments go through the shell as they are, so the caller must pass them ready for it.
ProgramRun runServer(const std::string& args) {
  ProgramRun run;
  // popen hands over standard output alone; 2>&1 adds the error output, where a program's
  // complaints usually go.
  FILE* pipe = ::popen((std::string(CUBEWORTH_MAPS_BINARY) + " " + args + " 2>&1").c_str(), "r");
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  // pclose returns a wait status, not the exit code, and the code may be taken from it only after
  // a normal exit.
  const int raw = ::pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

TEST(MapServerProgramTest, HelpAndBadFlags) {
  const ProgramRun help = runServer("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* flag : {"--listen", "--data-dir", "--database", "--config", "--seed", "--max-upload-bytes"}) {
    EXPECT_NE(help.output.find(flag), std::string::npos) << flag;
  }
  TempDir dir;
  const ProgramRun badListen = runServer("--listen nowhere --data-dir " + dir.path().string());
  EXPECT_NE(badListen.status, 0);
  EXPECT_NE(badListen.output.find("HOST:PORT"), std::string::npos) << badListen.output;
  // Port 0 lets the system pick a free port, so a port in use cannot be the cause of the failure.
  // A host that begins with a slash is a socket folder to PostgreSQL's client library, so the
  // connection fails without any network.
  const ProgramRun badDatabase = runServer("--listen 127.0.0.1:0 --data-dir " + dir.path().string() +
                                    " --database postgresql://nobody@/none?host=/nonexistent");
  EXPECT_EQ(badDatabase.status, 1);
  EXPECT_NE(badDatabase.output.find("start_failed"), std::string::npos) << badDatabase.output;
}

// What an operator sets up, on either database.
class MapServerOperationsTest : public MapBackendTest {};

// The server is started with no database argument, so both the limit and the store can reach it
// only through the file.
TEST_P(MapServerOperationsTest, TheConfigFileSetsTheLimitsAndTheDatabase) {
  TempDir dir;
  const auto config = dir.path() / "maps.ini";
  {
    // The inner block closes the stream, which puts the text on disk before the server reads it.
    std::ofstream out(config);
    out << "uploads-per-hour = 1\n";
    // On SQLite the line is left out, and the health reply below must then name sqlite.
    if (!databaseUrl().empty()) out << "database = " << databaseUrl() << "\n";
  }
  auto server = RunningMapServer::Start("", {"--config", config.string()});
  ASSERT_TRUE(server);
  const std::string level = BuiltInLevelBytes(1);
  const std::string url = server->folder() + "/uploadParkourMap.php";
  EXPECT_EQ(PostFile(url, {"fileUpload", "A.txt", "file/txt", level}).status, 200);
  // With the limit set to 1 the second upload is already refused, where a server without this
  // setting accepts ten.
  EXPECT_EQ(PostFile(url, {"fileUpload", "B.txt", "file/txt", level}).status, 429);
  EXPECT_NE(Get(server->base() + "/health").body.find(GetParam() == MapBackend::Sqlite ? "sqlite" : "postgresql"),
            std::string::npos);
}

// One process fills the storage and exits, then a second one is started on the same folder and
// database. The lists must therefore come from what was stored, not from the memory of the seeding
// process.
TEST_P(MapServerOperationsTest, SeedingFillsTheListsForEveryOrder) {
  TempDir dir;
  const std::string database = databaseUrl().empty() ? "" : " --database " + databaseUrl();
  const ProgramRun seed = runServer("--data-dir " + dir.path().string() + database + " --seed 30");
  ASSERT_EQ(seed.status, 0) << seed.output;
  auto server = RunningMapServer::Start(databaseUrl(), {}, dir.path());
  ASSERT_TRUE(server);
  for (const char* list : {"/demonstrationID.php", "/demonstrationID_by_novely.php", "/demonstrationID_by_likes.php"}) {
    // Each id ends with '*', so thirty pieces mean thirty maps, whichever order is asked for.
    EXPECT_EQ(SplitList(PostForm(server->folder() + list, {{"id", "ID"}}).body, '*').size(), 30u) << list;
  }
  const auto links = SplitList(PostForm(server->folder() + "/demonstrationLinks.php", {{"download", "Link"}}).body, '&');
  ASSERT_FALSE(links.empty());
  // Sends a listed link back as it came, which shows that a seeded entry has a file behind it and
  // not just a row in the lists.
  EXPECT_EQ(PostForm(server->folder() + "/downloadMap.php", {{"DownL", links[0]}}).status, 200);
}

CW_ON_BOTH_MAP_BACKENDS(MapServerOperationsTest);

// Two stateless processes behind a load balancer: what one lists, the other lists too.
TEST(MapServerProgramTest, TwoProcessesShareOnePostgresDatabase) {
  TestDatabase database(MapBackend::Postgres);
  if (database.url().empty()) {
    // The same rule as in MapBackendTest, repeated because this test has no parameter and runs on
    // PostgreSQL alone.
    if (std::getenv("CUBEWORTH_TEST_PG_DIR")) FAIL() << database.error();
    GTEST_SKIP() << database.error();
  }
  TempDir shared;
  // Both servers get the same data folder as well as the same database: the level file that one
  // stores must be readable by the other. The short refresh time bounds how long b may show its
  // old list.
  auto a = RunningMapServer::Start(database.url(), {"--list-refresh-ms", "100"}, shared.path());
  auto b = RunningMapServer::Start(database.url(), {"--list-refresh-ms", "100"}, shared.path());
  ASSERT_TRUE(a && b);
  // Both have answered once, so b holds a snapshot that must go stale.
  EXPECT_EQ(PostForm(b->folder() + "/demonstration.php", {}).body, "");
  const std::string level = BuiltInLevelBytes(4);
  ASSERT_EQ(PostFile(a->folder() + "/uploadParkourMap.php", {"fileUpload", "Shared.txt", "file/txt", level}).status, 200);
  ASSERT_EQ(PostForm(a->folder() + "/fillingDataBase.php", {{"worldName", "Shared"},
                                                            {"size", "1"},
                                                            {"author", "PRO_7"},
                                                            {"downloadlink", "x"},
                                                            {"date", "2026:12:24"}})
                .status,
            200);
  std::string names;
  // Asks up to 50 times with 50 ms between, so about 2.5 s against a refresh of 100 ms. It stops
  // at the first list that is not empty, which keeps the usual run short.
  for (int i = 0; i < 50 && names.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    names = PostForm(b->folder() + "/demonstration.php", {}).body;
  }
  EXPECT_EQ(names, "Shared^");
  const auto links = SplitList(PostForm(b->folder() + "/demonstrationLinks.php", {}).body, '&');
  ASSERT_EQ(links.size(), 1u);
  // The upload went to a, so getting the same bytes from b shows that the file is shared and not
  // just its entry in the list.
  EXPECT_EQ(PostForm(b->folder() + "/downloadMap.php", {{"DownL", links[0]}}).body, level);
}

}  // namespace
}  // namespace cw::test

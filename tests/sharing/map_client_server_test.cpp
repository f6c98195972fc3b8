// The game's map sharing against the real map server on a loopback port, on either database.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <signal.h>

#include <fstream>

#include "platform/engine.hpp"
#include "platform/net/curl_http_client.hpp"
#include "platform/net/scripted_http_client.hpp"
#include "sharing/embedded_map_server.hpp"
#include "sharing/map_download.hpp"
#include "sharing/map_list_reader.hpp"
#include "sharing/map_requests.hpp"
#include "sharing/map_upload.hpp"
#include "server_maps/map_backend_test.hpp"
#include "storage/save_system.hpp"
#include "support/map_server/raw_http.hpp"
#include "support/orphaned_server.hpp"
#include "support/temp_dir.hpp"

namespace cw::test {
namespace {
namespace fs = std::filesystem;

// Gives each test its own server on the database under test, an engine with a real HTTP client and
// a temporary data folder. The helpers share one pattern: start a request whose callback fills an
// optional, then run frames through until, and hand back what arrived.
class MapClientTest : public MapBackendTest {
 protected:
  void SetUpOn(const std::string& database) override {
    server = RunningMapServer::Start(database);
    // Stops the setup when the server is missing, because its base address is read below.
    ASSERT_TRUE(server);
    http = &InstallCurlHttpClient(engine);
    folder = MapFolderAddress(server->base());
  }

  // Frames until the condition holds, at most 10 s of them.
  template <class F>
  bool until(F done) {
    // Each pass advances the engine by 0.01 s and sleeps as long, so engine time keeps near real
    // time while the server works. The condition is called repeatedly and once more after the
    // loop, so it must have no side effects; that last call also counts a reply from the final
    // frame.
    for (int i = 0; i < 1000 && !done(); ++i) {
      engine.Step(0.01f);
      usleep(10'000);
    }
    return done();
  }

  void createLevel(const std::string& name, const std::string& bytes) {
    const auto created = SaveSystem::CreatedLevelsFolder(engine.files());
    fs::create_directories(created);
    // The temporary stream closes at the end of the statement, so the bytes are on disk before an
    // upload reads them. Binary mode keeps them unchanged for the later comparison.
    std::ofstream(created / (name + ".txt"), std::ios::binary) << bytes;
  }

  // The result is empty when the job has not ended within the limit of until, so callers assert it
  // before looking inside.
  std::optional<MapUploadOutcome> upload(const std::string& name) {
    std::optional<MapUploadOutcome> outcome;
    MapUploadJob job{folder, name, "PRO_1234", {}};
    job.localDate.tm_year = 126;
    // tm_mon counts from 0, so 11 is the twelfth month; tm_year counts from 1900.
    job.localDate.tm_mon = 11;
    job.localDate.tm_mday = 24;
    StartMapUpload(engine, job, [&](const MapUploadOutcome& o) { outcome = o; });
    until([&] { return outcome.has_value(); });
    return outcome;
  }

  // An empty string stands for a list without items and also for a request that got no reply in
  // time.
  std::string list(MapList which, int variant) {
    std::optional<HttpReply> reply;
    http->Send(MapListRequest(folder, which, variant), [&](const HttpReply& r) { reply = r; });
    until([&] { return reply.has_value(); });
    return reply ? reply->text() : "";
  }

  // Members are destroyed in reverse order: the engine goes first, while its folder and the server
  // still exist. The http pointer refers to the client installed in the engine and owns nothing.
  std::unique_ptr<RunningMapServer> server;
  TempDir dir;
  Engine engine{EngineConfig{dir.path(), CUBEWORTH_ASSET_DIR}};
  CurlHttpClient* http = nullptr;
  std::string folder;
};

// Follows one map the whole way round: the bytes written here are uploaded, listed, liked,
// downloaded through the published link and compared with the start.
TEST_P(MapClientTest, UploadListLikeDownloadAndPlayableFile) {
  const std::string level = BuiltInLevelBytes(3);
  createLevel("Tower", level);
  const auto outcome = upload("Tower");
  ASSERT_TRUE(outcome);
  EXPECT_TRUE(outcome->uploaded) << outcome->message;
  EXPECT_EQ(outcome->message, "Uploaded");

  // With a single map the three orders must agree, so this shows that the script behind each
  // variant answers for names and authors.
  for (int variant : {0, 1, 2}) {
    EXPECT_EQ(ReadTextList(list(MapList::Names, variant), NameTerminator), std::vector<std::string>{"Tower"});
    EXPECT_EQ(ReadTextList(list(MapList::Authors, variant), AuthorTerminator), std::vector<std::string>{"PRO_1234"});
  }
  // The like below uses the id the server handed out, so the list of ids and the like request have
  // to mean the same map.
  const auto ids = ReadNumberList(list(MapList::Ids, 2), IdTerminator);
  ASSERT_EQ(ids.size(), 1u);
  std::optional<HttpReply> liked;
  http->Send(MapLikeRequest(folder, ids[0]), [&](const HttpReply& r) { liked = r; });
  ASSERT_TRUE(until([&] { return liked.has_value(); }));
  EXPECT_TRUE(liked->succeeded());
  EXPECT_EQ(ReadNumberList(list(MapList::Likes, 2), LikeTerminator), std::vector<std::int32_t>{1});

  // The address comes from the server's own list instead of being built here, so a wrong published
  // link would fail the download.
  const auto links = ReadTextList(list(MapList::Links, 2), LinkTerminator);
  ASSERT_EQ(links.size(), 1u);
  std::optional<MapDownloadOutcome> downloaded;
  // The link says what to fetch, while the name "Tower" decides the file it is stored in,
  // Tower.txt.
  StartMapDownload(engine, folder, links[0], "Tower", [&](const MapDownloadOutcome& o) { downloaded = o; });
  ASSERT_TRUE(until([&] { return downloaded.has_value(); }));
  EXPECT_TRUE(downloaded->stored) << downloaded->message;
  const auto file = engine.files().ReadAll(SaveSystem::DownloadedLevelsFolder(engine.files()) / "Tower.txt");
  ASSERT_TRUE(file);
  EXPECT_EQ(std::string(file->begin(), file->end()), level);
  // The downloaded copy opens as a level from the downloaded folder.
  EXPECT_NE(SaveSystem::LoadGame(engine, LevelSource::Downloaded, "Tower", 0, 0, 0, 0), nullptr);
}

TEST_P(MapClientTest, ARefusedUploadSaysWhyAndSendsNoRecord) {
  createLevel("Broken", "these bytes are not a level");
  const auto outcome = upload("Broken");
  ASSERT_TRUE(outcome);
  EXPECT_FALSE(outcome->uploaded);
  // The server's reason has to reach the player's message, so a general failure text would not
  // pass.
  EXPECT_NE(outcome->message.find("not a level file"), std::string::npos) << outcome->message;
  // An upload has two parts, the file and then its record. Once the file is refused the record
  // must not follow, which is checked from both sides: the list is empty and the server's log has
  // no map_listed entry.
  EXPECT_EQ(list(MapList::Names, 0), "");
  EXPECT_EQ(server->log().find("map_listed"), std::string::npos);

  // No such level was created, so this upload fails at reading the file and reports that in its
  // own message.
  const auto missing = upload("Nothing");
  ASSERT_TRUE(missing);
  EXPECT_FALSE(missing->uploaded);
  EXPECT_EQ(missing->message, "The level file cannot be read");
}

TEST_P(MapClientTest, AFailedDownloadLeavesTheLevelOfThatNameAlone) {
  const auto target = SaveSystem::DownloadedLevelsFolder(engine.files()) / "Tower.txt";
  fs::create_directories(target.parent_path());
  const std::string mine = BuiltInLevelBytes(1);
  // The player's existing level has the very name the download would write to.
  std::ofstream(target, std::ios::binary) << mine;
  std::optional<MapDownloadOutcome> outcome;
  // This test uploads nothing, so the fresh server has no map 42 and the download must fail.
  StartMapDownload(engine, folder, folder + "/maps/42.txt", "Tower", [&](const MapDownloadOutcome& o) { outcome = o; });
  ASSERT_TRUE(until([&] { return outcome.has_value(); }));
  EXPECT_FALSE(outcome->stored);
  const auto after = engine.files().ReadAll(target);
  ASSERT_TRUE(after);
  EXPECT_EQ(std::string(after->begin(), after->end()), mine);

  // A name becomes part of a path: "../x" would end up as x.txt beside the downloaded folder
  // instead of in it. Names with either kind of slash, ".." and the empty name are refused.
  for (const std::string name : {"../x", "a/b", "..", "", "a\\b"}) {
    std::optional<MapDownloadOutcome> refused;
    StartMapDownload(engine, folder, folder + "/maps/1.txt", name, [&](const MapDownloadOutcome& o) { refused = o; });
    // No frame runs between the call and this line, so the callback must already have been called
    // inside StartMapDownload.
    ASSERT_TRUE(refused) << "a refused name is answered at once: " << name;
    EXPECT_FALSE(refused->stored);
  }
  // Counts what the refused names left behind: none of them may have started a request.
  EXPECT_EQ(http->inFlight(), 0);
}

CW_ON_BOTH_MAP_BACKENDS(MapClientTest);

// Bytes that are not a level never replace a file, whatever server sent them.
TEST(MapDownloadTest, RepliesThatAreNotLevelsAreNotStored) {
  TempDir dir;
  Engine engine{EngineConfig{dir.path(), CUBEWORTH_ASSET_DIR}};
  ScriptedHttpClient& http = InstallScriptedHttpClient(engine);
  // The reply does carry a body, so the refusal has to come from examining the bytes.
  http.SetHandler([](const HttpRequest&) { return ScriptedReply::Text("<html>proxy error page</html>"); });
  std::optional<MapDownloadOutcome> outcome;
  StartMapDownload(engine, "http://maps/UploadPlayersLevel", "link", "Tower", [&](const MapDownloadOutcome& o) { outcome = o; });
  for (int i = 0; i < 3; ++i) engine.Step(0.02f);
  ASSERT_TRUE(outcome);
  EXPECT_FALSE(outcome->stored);
  EXPECT_FALSE(fs::exists(SaveSystem::DownloadedLevelsFolder(engine.files()) / "Tower.txt"));
}

// A server that takes the connection and never answers: the request gives up on its own.
TEST(CurlHttpClientTest, ASilentServerTimesOut) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  // The port stays 0 in the zeroed address, which lets the system choose a free one; getsockname
  // reads it back for the URL.
  inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // The system completes connections for a listening socket even if accept is never called, so the
  // client connects and then waits for an answer that does not come.
  ASSERT_EQ(::listen(listener, 4), 0);
  socklen_t len = sizeof addr;
  getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/UploadPlayersLevel/demonstration.php";

  TempDir dir;
  Engine engine{EngineConfig{dir.path(), CUBEWORTH_ASSET_DIR}};
  CurlHttpClient& http = InstallCurlHttpClient(engine, {0.5f, 0.5f});
  std::optional<HttpReply> reply;
  http.Send(HttpRequest::Post(url, HttpForm().AddField("name", "Name")), [&](const HttpReply& r) { reply = r; });
  // Allows 300 frames of 10 ms, about 3 s, for the client to give up by itself.
  for (int i = 0; i < 300 && !reply; ++i) {
    engine.Step(0.01f);
    usleep(10'000);
  }
  ::close(listener);
  ASSERT_TRUE(reply);
  EXPECT_TRUE(reply->timedOut);
  EXPECT_EQ(reply->error, "Request timeout");
  // No status line was received, so there is no HTTP status to report.
  EXPECT_EQ(reply->status, 0);
}

// The game's one command works on a fresh machine: the bundled server starts when nothing
// answers at the local default address, and stops with the game.
TEST(EmbeddedMapServerTest, StartsWhenNothingAnswersAndStopsWithTheGame) {
  // With something already at that address StartIfNeeded would start nothing, and the test would
  // have no server of its own to stop.
  if (MapServerAnswers(LocalMapServerAddress)) GTEST_SKIP() << "something already answers at " << LocalMapServerAddress;
  // Declared outside the block so that the server's data folder outlives the server.
  TempDir data;
  {
    auto started = EmbeddedMapServer::StartIfNeeded(LocalMapServerAddress, CUBEWORTH_MAPS_BINARY, data.path());
    ASSERT_TRUE(started);
    EXPECT_TRUE(started->running());
    // A busy machine may take longer than the game waits; the server still comes up.
    for (int i = 0; i < 2000 && !MapServerAnswers(LocalMapServerAddress); ++i) usleep(10'000);
    EXPECT_TRUE(MapServerAnswers(LocalMapServerAddress));
    // A second game finds it and starts nothing.
    EXPECT_FALSE(EmbeddedMapServer::StartIfNeeded(LocalMapServerAddress, CUBEWORTH_MAPS_BINARY, data.path()));
    // It answers "starting" (503) until its store and lists are ready, which a sanitizer build
    // stretches.
    int health = 0;
    // Waits up to 2000 times 10 ms, about 20 s, and keeps the last status, so a failure below
    // shows what the server answered at the end.
    for (int i = 0; i < 2000 && health != 200; ++i) {
      health = Get(std::string(LocalMapServerAddress) + "/health").status;
      if (health != 200) usleep(10'000);
    }
    EXPECT_EQ(health, 200);
  }
  // There is no waiting loop here: the server must have stopped answering by the time started has
  // been destroyed at the end of the block.
  EXPECT_FALSE(MapServerAnswers(LocalMapServerAddress));
  // Another configured server is never started here.
  EXPECT_FALSE(EmbeddedMapServer::StartIfNeeded("http://127.0.0.1:9", CUBEWORTH_MAPS_BINARY, data.path()));
}

}  // namespace
}  // namespace cw::test

namespace cw::test {
namespace {

// A game that is killed cannot stop its bundled server; the server stops by itself.
TEST(EmbeddedMapServerTest, TheBundledServerEndsWhenTheGameIsKilled) {
  TempDir data;
  // Port 0 lets the system pick a free port, so this server cannot collide with one at the default
  // address.
  const OrphanOutcome outcome = RunServerAndKillItsGame(
      CUBEWORTH_MAPS_BINARY, {"--listen", "127.0.0.1:0", "--data-dir", data.path().string(), "--exit-with-parent"},
      data.path());
  // Checked as well as the ending, because a server that never came up would also be gone
  // afterwards.
  EXPECT_TRUE(outcome.ranWithItsGame) << "the server runs while the game does";
  EXPECT_TRUE(outcome.endedAfterIt);
}

}  // namespace
}  // namespace cw::test

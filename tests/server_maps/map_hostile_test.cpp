// Requests no game client sends: each is refused with a clear status, the server goes on
// serving, and nothing outside its storage is touched, on either database.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>

#include "server_maps/map_backend_test.hpp"
#include "support/map_server/raw_http.hpp"

namespace cw::test {
namespace {
namespace fs = std::filesystem;

// Starts one real server process per test on the database the base class prepared. The tests talk
// to it over HTTP or a raw socket and then check that it still answers.
class MapHostileTest : public MapBackendTest {
 protected:
  void SetUpOn(const std::string& database) override {
    // The short time-out keeps the slow client test quick: that test waits for the server to give
    // up on a half-sent request.
    server_ = RunningMapServer::Start(database, {"--timeout", "2"});
    // A fatal failure here, during set-up, keeps GoogleTest from running the test body, so the
    // tests can use server_ without checking it for null.
    ASSERT_TRUE(server_);
  }
  std::string url(const std::string& script) const { return server_->folder() + script; }
  // Names of the files and folders under the data folder, relative to it. A set compares equal
  // whatever order the directory walk takes; contents are not compared.
  std::set<std::string> storedFiles() const {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(server_->dataDir())) {
      names.insert(fs::relative(e.path(), server_->dataDir()).string());
    }
    return names;
  }
  // Checks both that the process is alive and that it answers, since a process can be running and
  // yet be stuck.
  void expectStillServing() {
    EXPECT_TRUE(server_->running());
    EXPECT_EQ(Get(server_->base() + "/health").status, 200);
  }
  std::unique_ptr<RunningMapServer> server_;
};

// One table of bad requests with the status each must get. The rows hold functions, not replies,
// so nothing is sent until the loop runs, after the stored files have been listed.
TEST_P(MapHostileTest, HostileRequestsAreRefused) {
  // A valid level, so a row that spoils the file name is refused for its name and not for its
  // contents.
  const std::string level = BuiltInLevelBytes(1);
  struct Case {
    const char* what;
    std::function<RawReply()> send;
    long status;
  };
  const std::string up = url("/uploadParkourMap.php");
  const std::vector<Case> cases = {
      {"path traversal in DownL", [&] { return PostForm(url("/downloadMap.php"), {{"DownL", "../../../../etc/passwd"}}); }, 404},
      {"traversal after the maps folder",
       [&] { return PostForm(url("/downloadMap.php"), {{"DownL", server_->folder() + "/maps/../../maps.sqlite3"}}); }, 404},
      {"a link to a map that does not exist",
       [&] { return PostForm(url("/downloadMap.php"), {{"DownL", server_->folder() + "/maps/99.txt"}}); }, 404},
      {"download without a link", [&] { return PostForm(url("/downloadMap.php"), {}); }, 400},
      {"traversal in an upload's name", [&] { return PostFile(up, {"fileUpload", "../../evil.txt", "file/txt", level}); }, 400},
      {"a list terminator in a name", [&] { return PostFile(up, {"fileUpload", "a^b.txt", "file/txt", level}); }, 400},
      {"a link terminator in a name", [&] { return PostFile(up, {"fileUpload", "a&b.txt", "file/txt", level}); }, 400},
      {"an id terminator in a name", [&] { return PostFile(up, {"fileUpload", "a*b.txt", "file/txt", level}); }, 400},
      {"Cyrillic in a name", [&] { return PostFile(up, {"fileUpload", "\xD0\x91\xD0\xB0\xD1\x88\xD0\xBD\xD1\x8F.txt", "file/txt", level}); }, 400},
      {"a control character in a name", [&] { return PostFile(up, {"fileUpload", "a\x01" "b.txt", "file/txt", level}); }, 400},
      {"a name of 65 bytes", [&] { return PostFile(up, {"fileUpload", std::string(65, 'n') + ".txt", "file/txt", level}); }, 400},
      {"a file name without .txt", [&] { return PostFile(up, {"fileUpload", "Tower", "file/txt", level}); }, 400},
      {"bytes that are not a level", [&] { return PostFile(up, {"fileUpload", "Tower.txt", "file/txt", "hello, world"}); }, 422},
      {"a truncated level", [&] { return PostFile(up, {"fileUpload", "Tower.txt", "file/txt", level.substr(0, level.size() / 2)}); }, 422},
      {"an upload over 4 MiB",
       [&] { return PostFile(up, {"fileUpload", "Big.txt", "file/txt", std::string(4 * 1024 * 1024 + 1, 'x')}); }, 413},
      {"a like body over 8 KiB", [&] { return PostForm(url("/saveLike.php"), {{"SaveRe", std::string(9000, '1')}}); }, 413},
      {"headers over 8 KiB",
       [&] { return PostForm(url("/demonstration.php"), {}, {"", {"X-Padding: " + std::string(9000, 'p')}}); }, 431},
      {"a record with a terminator in the author",
       [&] {
         // The other fields are well formed, leaving the author as the fault. No file called Tower
         // was uploaded either, which alone would give 409, so the 400 shows that the fields are
         // checked first.
         return PostForm(url("/fillingDataBase.php"),
                         {{"worldName", "Tower"}, {"size", "1"}, {"author", "x^y"}, {"downloadlink", "l"}, {"date", "2024:03:09"}});
       },
       400},
      {"a record with a broken date",
       [&] {
         // As above, but with only the date spoiled; the good rows elsewhere use the form
         // 2024:03:09.
         return PostForm(url("/fillingDataBase.php"),
                         {{"worldName", "Tower"}, {"size", "1"}, {"author", "PRO_1"}, {"downloadlink", "l"}, {"date", "tomorrow"}});
       },
       400},
      {"a record missing fields", [&] { return PostForm(url("/fillingDataBase.php"), {{"worldName", "Tower"}}); }, 400},
      {"a like sent with GET", [&] { return Get(url("/saveLike.php?SaveRe=1")); }, 405},
      {"an unknown script", [&] { return PostForm(url("/shell.php"), {}); }, 404},
      {"a path outside the map folder", [&] { return Get(server_->base() + "/../../etc/passwd"); }, 404},
  };
  const auto before = storedFiles();
  for (const auto& c : cases) {
    const RawReply reply = c.send();
    EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body << reply.error;
    // A refusal must say why in its body. Status 304 is exempt because HTTP gives it no body.
    EXPECT_FALSE(reply.body.empty() && c.status != 304) << c.what << " gave no reason";
  }
  expectStillServing();
  // The same names before and after mean that no refused upload left a file behind, not even a
  // partial one under another name.
  EXPECT_EQ(storedFiles(), before);
  // This is where "../../evil.txt" would land if it were joined to the data folder: from /t/a/data
  // it leads to /t/evil.txt, two levels up and outside what storedFiles() lists.
  EXPECT_FALSE(fs::exists(server_->dataDir().parent_path().parent_path() / "evil.txt"));
}

TEST_P(MapHostileTest, BrokenMultipartIsRefused) {
  const std::string body =
      "--XYZ\r\nContent-Disposition: form-data; name=\"fileUpload\"; filename=\"Tower.txt\"\r\n"
      "Content-Type: file/txt\r\n\r\nhalf a file and no closing boundary";
  // Content-Length matches the bytes sent, so the server has the whole body and need not wait for
  // more. What is wrong is the multipart form itself, which lacks its closing --XYZ-- line.
  const std::string request = "POST /UploadPlayersLevel/uploadParkourMap.php HTTP/1.1\r\nHost: x\r\n"
                              "Content-Type: multipart/form-data; boundary=XYZ\r\nConnection: close\r\n"
                              "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  const int status = SendRaw(server_->port(), request);
  // Any 4xx status will do: the client is at fault, and a 5xx would mean that the server had
  // tripped over the form.
  EXPECT_GE(status, 400);
  EXPECT_LT(status, 500);
  expectStillServing();
}

// Uploads and likes have separate limits, counted per client address. The first ten uploads pass
// and the eleventh gets 429; sixty likes pass and the sixty-first gets 429.
TEST_P(MapHostileTest, FloodsPastTheLimitsGetTooManyRequests) {
  const std::string level = BuiltInLevelBytes(1);
  std::vector<long> uploads;
  for (int i = 0; i < 11; ++i) {
    uploads.push_back(PostFile(url("/uploadParkourMap.php"), {"fileUpload", "T" + std::to_string(i) + ".txt", "file/txt", level}).status);
  }
  EXPECT_EQ(std::count(uploads.begin(), uploads.end(), 200), 10);
  // Checking the last reply as well as the count shows that the refused upload was the one past
  // the limit, not one in the middle.
  EXPECT_EQ(uploads.back(), 429);
  // Another address has its own budget.
  EXPECT_EQ(PostFile(url("/uploadParkourMap.php"), {"fileUpload", "T.txt", "file/txt", level}, {"127.0.0.2"}).status, 200);

  // Records T0, uploaded in the loop above from the same address, so that there is a map to like.
  // It passes although this address has used up its uploads.
  ASSERT_EQ(PostForm(url("/fillingDataBase.php"),
                     {{"worldName", "T0"}, {"size", "1"}, {"author", "PRO_1"}, {"downloadlink", "l"}, {"date", "2024:03:09"}})
                .status,
            200);
  long last = 0;
  int counted = 0;
  for (int i = 0; i < 61; ++i) {
    last = PostForm(url("/saveLike.php"), {{"SaveRe", "1"}}).status;
    // A repeated like from one address still gets 200, so the count here is of accepted requests,
    // not of likes added to the map.
    counted += last == 200;
  }
  EXPECT_EQ(counted, 60);
  EXPECT_EQ(last, 429);
  expectStillServing();
}

TEST_P(MapHostileTest, ASlowClientDoesNotHoldUpOthersAndIsDropped) {
  bool closedByServer = false;
  std::thread slow([&] {
    // Half a request line, then silence: the server drops it after its 2 s time-out, well
    // before this client's own 8 s patience runs out.
    SendRaw(server_->port(), "POST /UploadPlayersLevel/demonstration.php HT", 8000, nullptr, &closedByServer);
  });
  // Gives the slow client time to connect and send its half line, so the health request arrives
  // while that connection is still open.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(Get(server_->base() + "/health").status, 200);
  // The thread writes closedByServer, so it must be joined before the flag is read.
  slow.join();
  EXPECT_TRUE(closedByServer);
  expectStillServing();
}

// Gives the suite its two parameters; without it the TEST_P bodies above would have no database to
// run on.
CW_ON_BOTH_MAP_BACKENDS(MapHostileTest);

}  // namespace
}  // namespace cw::test

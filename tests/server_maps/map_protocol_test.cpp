// The map server driven over HTTP the way the game's client drives it, on both databases.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "server_maps/map_backend_test.hpp"
#include "support/map_server/raw_http.hpp"

namespace cw::test {
namespace {

// The index is the order of the list: 0 plain, 1 by novelty, 2 by likes. The five tables must keep
// the same order, since fetch() uses one index for all of them.
constexpr const char* kNameLists[3] = {"/demonstration.php", "/demonstration_by_novely.php",
                                       "/demonstration_by_likes.php"};
constexpr const char* kLinkLists[3] = {"/demonstrationLinks.php", "/demonstrationLinks_by_novely.php",
                                       "/demonstrationLinks_by_likes.php"};
constexpr const char* kIdLists[3] = {"/demonstrationID.php", "/demonstrationID_by_novely.php",
                                     "/demonstrationID_by_likes.php"};
constexpr const char* kLikeLists[3] = {"/demonstrationLike.php", "/demonstrationLike_by_novely.php",
                                       "/demonstrationLike_by_likes.php"};
constexpr const char* kAuthorLists[3] = {"/demonstrationAutor.php", "/demonstrationAutor_by_novely.php",
                                         "/demonstrationAutor_by_likes.php"};

// One map put together from the five lists. fetch() fills it by position, so the order of the
// fields matters: name, link, author, then id and likes.
struct PublicMap {
  std::string name, link, author;
  int id = 0, likes = 0;
};

// Starts a server with its default limits for each test and offers the client's steps as helpers:
// upload a file, record it, like it, fetch the lists, download. Most tests share() a map first and
// then look at what fetch() returns.
class MapProtocolTest : public MapBackendTest {
 protected:
  void SetUpOn(const std::string& database) override {
    server_ = RunningMapServer::Start(database);
    ASSERT_TRUE(server_) << "the map server did not start";
  }

  std::string url(const std::string& script) const { return server_->folder() + script; }

  RawReply upload(const std::string& name, const std::string& bytes, const RequestOptions& from = {}) {
    return PostFile(url("/uploadParkourMap.php"), {"fileUpload", name + ".txt", "file/txt", bytes}, from);
  }
  // Names the map without .txt; the server finds the uploaded file by this name and the sender's
  // address. The link sent here is the client's own idea, and the lists carry the server's link
  // instead.
  RawReply record(const std::string& name, const std::string& author, const RequestOptions& from = {}) {
    return PostForm(url("/fillingDataBase.php"),
                    {{"worldName", name},
                     {"size", "900"},
                     {"author", author},
                     {"downloadlink", server_->folder() + "/" + name + ".txt"},
                     {"date", "2024:03:09"}},
                    from);
  }
  // The upload must come first, as a record without a file gets 409. It returns void because
  // ASSERT needs that, and a failure leaves only this helper, not the calling test.
  void share(const std::string& name, const std::string& author, const std::string& bytes,
             const RequestOptions& from = {}) {
    ASSERT_EQ(upload(name, bytes, from).status, 200);
    ASSERT_EQ(record(name, author, from).status, 200);
  }
  RawReply like(int id, const RequestOptions& from = {}) {
    return PostForm(url("/saveLike.php"), {{"SaveRe", std::to_string(id)}}, from);
  }

  // One refresh of the browser: the five lists of one order, read as the game reads them.
  std::vector<PublicMap> fetch(int order) {
    // Names and authors end with '^', links and likes with '&', ids with '*'. The lists come from
    // five separate requests and are matched by position, so nothing may change the maps while a
    // fetch is under way.
    const auto names = SplitList(PostForm(url(kNameLists[order]), {{"name", "Name"}}).body, '^');
    const auto links = SplitList(PostForm(url(kLinkLists[order]), {{"download", "Link"}}).body, '&');
    const auto ids = SplitList(PostForm(url(kIdLists[order]), {{"id", "ID"}}).body, '*');
    const auto likes = SplitList(PostForm(url(kLikeLists[order]), {{"like", "quantityLikes"}}).body, '&');
    const auto authors = SplitList(PostForm(url(kAuthorLists[order]), {{"autor", "AutorName"}}).body, '^');
    EXPECT_EQ(names.size(), links.size());
    EXPECT_EQ(names.size(), ids.size());
    EXPECT_EQ(names.size(), likes.size());
    EXPECT_EQ(names.size(), authors.size());
    std::vector<PublicMap> maps;
    // The size checks above do not stop the test, so the loop goes only as far as the shortest
    // list and never reads past an end.
    for (std::size_t i = 0; i < std::min({names.size(), links.size(), ids.size(), likes.size(), authors.size()}); ++i) {
      maps.push_back({names[i], links[i], authors[i], std::stoi(ids[i]), std::stoi(likes[i])});
    }
    return maps;
  }
  RawReply download(const std::string& link) { return PostForm(url("/downloadMap.php"), {{"DownL", link}}); }

  std::unique_ptr<RunningMapServer> server_;
};

std::vector<std::string> namesOf(const std::vector<PublicMap>& maps) {
  std::vector<std::string> names;
  for (const auto& m : maps) names.push_back(m.name);
  return names;
}

TEST_P(MapProtocolTest, AnEmptyServerListsNothing) {
  for (int order = 0; order < 3; ++order) {
    EXPECT_TRUE(fetch(order).empty());
    // Asked again directly, because fetch() drops the status: an error with an empty body would
    // also look like an empty list there.
    const RawReply names = PostForm(url(kNameLists[order]), {{"name", "Name"}});
    EXPECT_EQ(names.status, 200);
    EXPECT_EQ(names.body, "");
  }
}

// Follows one map through the whole path, from upload and record to the lists and the download, in
// each of the three orders.
TEST_P(MapProtocolTest, AnUploadedLevelIsListedAndDownloadsByteForByte) {
  const std::string level = BuiltInLevelBytes(2);
  ASSERT_FALSE(level.empty());
  share("Tower", "PRO_4821", level);
  for (int order = 0; order < 3; ++order) {
    const auto maps = fetch(order);
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0].name, "Tower");
    EXPECT_EQ(maps[0].author, "PRO_4821");
    EXPECT_EQ(maps[0].likes, 0);
    const RawReply file = download(maps[0].link);
    EXPECT_EQ(file.status, 200);
    EXPECT_EQ(file.body, level);
  }
  // The list's link is the server's own and also works as a plain address.
  const auto maps = fetch(0);
  EXPECT_EQ(Get(maps[0].link).body, level);
  // The picture is found by the map's id; the test sent no image, so the server supplies it.
  const RawReply thumb = Get(server_->folder() + "/thumbs/" + std::to_string(maps[0].id) + ".png");
  EXPECT_EQ(thumb.status, 200);
  EXPECT_EQ(thumb.contentType, "image/png");
  // A PNG starts with 8 signature bytes and 8 bytes of chunk length and type. The width is at 16
  // to 19 and the height at 20 to 23, high byte first, so index 23 must exist before it is read.
  ASSERT_GT(thumb.body.size(), 24u);
  // The first byte of the signature is not text, so the comparison starts at the second.
  EXPECT_EQ(thumb.body.substr(1, 3), "PNG");
  // Width and height in the PNG header: 128 x 128.
  EXPECT_EQ(static_cast<unsigned char>(thumb.body[18]), 0);
  EXPECT_EQ(static_cast<unsigned char>(thumb.body[19]), 128);
  EXPECT_EQ(static_cast<unsigned char>(thumb.body[23]), 128);
}

TEST_P(MapProtocolTest, TheThreeOrdersListTheSameMapsInTheirOwnOrder) {
  const std::string level = BuiltInLevelBytes(1);
  share("Alpha", "PRO_1", level);
  share("Beta", "PRO_2", level);
  share("Gamma", "PRO_3", level);
  const auto plain = fetch(0);
  // Fatal, because the likes below take their ids from plain[0] to plain[2].
  ASSERT_EQ(plain.size(), 3u);
  // Beta twice, Gamma once, Alpha never.
  EXPECT_EQ(like(plain[1].id, {"127.0.0.2"}).status, 200);
  // The second like for Beta comes from another address, since a repeat from the first one would
  // not count.
  EXPECT_EQ(like(plain[1].id, {"127.0.0.3"}).status, 200);
  EXPECT_EQ(like(plain[2].id, {"127.0.0.2"}).status, 200);
  EXPECT_EQ(namesOf(fetch(0)), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  // Newest first, the reverse of the order in which the maps were shared.
  EXPECT_EQ(namesOf(fetch(1)), (std::vector<std::string>{"Gamma", "Beta", "Alpha"}));
  const auto byLikes = fetch(2);
  EXPECT_EQ(namesOf(byLikes), (std::vector<std::string>{"Beta", "Gamma", "Alpha"}));
  EXPECT_EQ(byLikes[0].likes, 2);
  EXPECT_EQ(byLikes[1].likes, 1);
  // Equal likes: the newest first.
  EXPECT_EQ(like(plain[0].id, {"127.0.0.2"}).status, 200);
  // Alpha and Gamma now have one like each, and Gamma stays ahead because it was shared later.
  EXPECT_EQ(namesOf(fetch(2)), (std::vector<std::string>{"Beta", "Gamma", "Alpha"}));
  EXPECT_EQ(like(plain[0].id, {"127.0.0.3"}).status, 200);
  // Alpha has reached two likes and passes Gamma with one, but Beta also has two and is newer, so
  // it keeps the first place.
  EXPECT_EQ(namesOf(fetch(2)), (std::vector<std::string>{"Beta", "Alpha", "Gamma"}));
}

// A repeated like is answered with 200 so that the client sees no error, but adds nothing: three
// accepted requests from two addresses make two likes.
TEST_P(MapProtocolTest, ALikeFromOneAddressCountsOnceADay) {
  share("Tower", "PRO_1", BuiltInLevelBytes(1));
  const int id = fetch(0)[0].id;
  EXPECT_EQ(like(id).status, 200);
  EXPECT_EQ(like(id).status, 200);
  EXPECT_EQ(like(id, {"127.0.0.2"}).status, 200);
  EXPECT_EQ(fetch(0)[0].likes, 2);
  // An id that is well formed but unknown gives 404, while "7x" or no id at all gives 400. The
  // number must fill the whole field; its leading 7 is not taken.
  EXPECT_EQ(like(id + 1000).status, 404);
  EXPECT_EQ(PostForm(url("/saveLike.php"), {{"SaveRe", "7x"}}).status, 400);
  EXPECT_EQ(PostForm(url("/saveLike.php"), {}).status, 400);
}

// Each player uploads and records from an address of their own, which is how the server can tell
// the two files called Tower apart. The links must differ, or one map would hide the other.
TEST_P(MapProtocolTest, TheSameNameFromTwoPlayersKeepsBothMaps) {
  const std::string first = BuiltInLevelBytes(1);
  const std::string second = BuiltInLevelBytes(3);
  share("Tower", "PRO_1", first, {"127.0.0.2"});
  share("Tower", "PRO_2", second, {"127.0.0.3"});
  const auto maps = fetch(0);
  ASSERT_EQ(maps.size(), 2u);
  EXPECT_NE(maps[0].link, maps[1].link);
  EXPECT_EQ(download(maps[0].link).body, first);
  EXPECT_EQ(download(maps[1].link).body, second);
}

TEST_P(MapProtocolTest, ARecordNeedsAFileUploadedFromTheSameAddress) {
  EXPECT_EQ(record("Ghost", "PRO_1").status, 409);
  ASSERT_EQ(upload("Tower", BuiltInLevelBytes(1), {"127.0.0.2"}).status, 200);
  // The wrong address is refused without using up the upload: the right address can still record
  // it on the next line.
  EXPECT_EQ(record("Tower", "PRO_1", {"127.0.0.3"}).status, 409);
  EXPECT_EQ(record("Tower", "PRO_1", {"127.0.0.2"}).status, 200);
  // One upload lists one record.
  EXPECT_EQ(record("Tower", "PRO_1", {"127.0.0.2"}).status, 409);
  EXPECT_EQ(fetch(0).size(), 1u);
}

// A player who sends a level again after a fix gets the last file listed, even when the
// uploads fall within one second of the server's clock.
TEST_P(MapProtocolTest, ARecordListsTheLastFileUploadedUnderItsName) {
  const std::string last = BuiltInLevelBytes(5);
  // Four earlier files under the same name and from the same address, each a different level, so
  // that a download shows which one was listed. With the last one that makes five uploads, within
  // the ten allowed.
  for (int level : {1, 2, 3, 4}) ASSERT_EQ(upload("Tower", BuiltInLevelBytes(level)).status, 200);
  ASSERT_EQ(upload("Tower", last).status, 200);
  ASSERT_EQ(record("Tower", "PRO_1").status, 200);
  const auto maps = fetch(0);
  ASSERT_EQ(maps.size(), 1u);
  EXPECT_EQ(download(maps[0].link).body, last);
}

// A client that sends back the tag it was given gets an empty 304 while the list is unchanged, and
// the full list with a new tag once it has changed.
TEST_P(MapProtocolTest, ListRepliesCarryAnETagThatChangesWithTheLists) {
  share("Tower", "PRO_1", BuiltInLevelBytes(1));
  const RawReply first = PostForm(url("/demonstrationLike_by_likes.php"), {{"like", "quantityLikes"}});
  ASSERT_FALSE(first.etag.empty());
  EXPECT_EQ(first.contentType, "text/plain; charset=utf-8");
  const RawReply same =
      PostForm(url("/demonstrationLike_by_likes.php"), {{"like", "quantityLikes"}}, {"", {"If-None-Match: " + first.etag}});
  EXPECT_EQ(same.status, 304);
  EXPECT_EQ(same.body, "");
  // The like changes this very list from "0&" to "1&", so the old tag must stop matching at once.
  ASSERT_EQ(like(fetch(0)[0].id).status, 200);
  const RawReply changed =
      PostForm(url("/demonstrationLike_by_likes.php"), {{"like", "quantityLikes"}}, {"", {"If-None-Match: " + first.etag}});
  EXPECT_EQ(changed.status, 200);
  EXPECT_EQ(changed.body, "1&");
  EXPECT_NE(changed.etag, first.etag);
}

// The older form goes to the server's root instead of the map folder and carries "Tower.txt" as
// the field name, with a file name that lacks .txt. The usual form would be refused with 400 for
// such a file name.
TEST_P(MapProtocolTest, TheOlderUploadFormIsAccepted) {
  const RawReply reply =
      PostFile(server_->base() + "/uploadParkourMap.php", {"Tower.txt", "Tower", "level/txt", BuiltInLevelBytes(1)});
  EXPECT_EQ(reply.status, 200) << reply.body;
  // The older form gets no easier check of the contents: bytes that are not a level give 422 here
  // too.
  EXPECT_EQ(PostFile(server_->base() + "/uploadParkourMap.php", {"x.txt", "x", "level/txt", "not a level"}).status, 422);
}

TEST_P(MapProtocolTest, HealthSaysWhichStoreAndHowManyMaps) {
  share("Tower", "PRO_1", BuiltInLevelBytes(1));
  const RawReply health = Get(server_->base() + "/health");
  EXPECT_EQ(health.status, 200);
  EXPECT_NE(health.body.find("\"maps\":1"), std::string::npos) << health.body;
  // The store named must be the one this run was given, which shows that the PostgreSQL run did
  // not end up on SQLite.
  EXPECT_NE(health.body.find(GetParam() == MapBackend::Sqlite ? "sqlite" : "postgresql"), std::string::npos);
}

CW_ON_BOTH_MAP_BACKENDS(MapProtocolTest);

}  // namespace
}  // namespace cw::test

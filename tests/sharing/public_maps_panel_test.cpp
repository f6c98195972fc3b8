// The public map browser headless, with the server's replies scripted.
#include "sharing/public_maps_panel.hpp"

#include <gtest/gtest.h>

#include "game/pref_keys.hpp"
#include "platform/engine.hpp"
#include "platform/net/scripted_http_client.hpp"
#include "sharing/download_map_script.hpp"
#include "sharing/like_button.hpp"
#include "sharing/map_requests.hpp"
#include "sharing/map_server_settings.hpp"
#include "support/temp_dir.hpp"

namespace cw::test {
namespace {

constexpr const char* kBase = "http://maps.test";

// The five replies of one order for maps 0..n-1 (id 100 + k, name "Map k", k likes).
struct FakeServer {
  int maps = 0;
  // Counts requests of all kinds, likes included, so a test can compare it before and after a
  // click.
  int requests = 0;
  std::optional<ScriptedReply> answer(const HttpRequest& request) {
    ++requests;
    const std::string& url = request.url;
    std::string body;
    const auto has = [&](const char* script) { return url.find(script) != std::string::npos; };
    for (int k = 0; k < maps; ++k) {
      // The bare "/demonstration" is contained in all the other list scripts, so it must be tried
      // last. For two maps the id script gives "100*101*".
      if (has("/demonstrationLinks")) body += "link" + std::to_string(k) + "&";
      else if (has("/demonstrationID")) body += std::to_string(100 + k) + "*";
      else if (has("/demonstrationLike_") || has("/demonstrationLike.php")) body += std::to_string(k) + "&";
      else if (has("/demonstrationAutor")) body += "PRO_" + std::to_string(k) + "^";
      else if (has("/demonstration")) body += "Map " + std::to_string(k) + "^";
    }
    if (has("/saveLike.php")) return ScriptedReply::Text("Liked");
    return ScriptedReply::Text(body);
  }
};

class PublicMapsPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMapServerBaseAddress(engine, kBase);
    // The handler looks at server when a request is made, so a test can change server.maps between
    // refreshes.
    http.SetHandler([this](const HttpRequest& r) { return server.answer(r); });
    engine.templates().Register("MapSlot", [](Engine& e) {
      GameObject* slot = e.CreateObject("MapSlot");
      slot->AddComponent<DownloadMapScript>();
      // The button is given the script on its own object, which therefore has to be added first.
      slot->AddComponent<LikeButton>()->slot = slot->GetComponent<DownloadMapScript>();
      return slot;
    });
  }
  // Sets the number of maps before the panel exists, then runs four frames for the replies to
  // arrive and the slots to fill. Each call replaces panel, and shownNames reads the latest one.
  PublicMapsPanel& open(int maps) {
    server.maps = maps;
    GameObject* root = engine.CreateObject("Panel");
    panel = root->AddComponent<PublicMapsPanel>();
    panel->slotTemplate = "MapSlot";
    panel->ruler = engine.CreateObject("Ruler", root);
    panel->leftBut = engine.CreateObject("Left", root);
    panel->rightBut = engine.CreateObject("Right", root);
    frames(4);
    return *panel;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(0.02f);
  }
  std::vector<std::string> shownNames() {
    std::vector<std::string> names;
    for (GameObject* slot : panel->slots) {
      // A page that is not full keeps its spare slots as inactive objects, so counting
      // panel->slots would give 12 even for five maps.
      if (slot->activeSelf()) names.push_back(slot->GetComponent<DownloadMapScript>()->nameFile);
    }
    return names;
  }

  TempDir dir;
  Engine engine{EngineConfig{dir.path(), CUBEWORTH_ASSET_DIR}};
  ScriptedHttpClient& http = InstallScriptedHttpClient(engine);
  FakeServer server;
  PublicMapsPanel* panel = nullptr;
};

TEST_F(PublicMapsPanelTest, PagesOfTwelve) {
  struct Case {
    int maps;
    std::size_t shownOnFirstPage;
    bool rightShown;
  };
  // The right button depends on a full first page, not on a second one existing: it shows for
  // exactly 12 maps and is hidden for 5.
  for (const Case& c : {Case{0, 0, false}, Case{5, 5, false}, Case{12, 12, true}, Case{20, 12, true}}) {
    PublicMapsPanel& p = open(c.maps);
    EXPECT_EQ(p.slots.size(), c.maps == 0 ? 0u : 12u) << c.maps;
    EXPECT_EQ(shownNames().size(), c.shownOnFirstPage) << c.maps;
    EXPECT_FALSE(p.leftBut->activeSelf()) << c.maps;
    EXPECT_EQ(p.rightBut->activeSelf(), c.rightShown) << c.maps;
    // Switches this panel off before the next case opens another in the same engine.
    p.gameObject()->SetActive(false);
  }
}

TEST_F(PublicMapsPanelTest, RightAndLeftTurnThePages) {
  PublicMapsPanel& p = open(20);
  p.Right();
  frames(1);
  EXPECT_EQ(p.page, 1);
  const auto second = shownNames();
  // Page 1 starts at map 12, which leaves 8 of the 20 maps, 12 to 19.
  ASSERT_EQ(second.size(), 8u);
  EXPECT_EQ(second.front(), "Map 12");
  EXPECT_EQ(second.back(), "Map 19");
  EXPECT_TRUE(p.leftBut->activeSelf());
  EXPECT_FALSE(p.rightBut->activeSelf());
  p.Left();
  frames(1);
  EXPECT_EQ(shownNames().size(), 12u);
  EXPECT_EQ(shownNames().front(), "Map 0");

  PublicMapsPanel& thirty = open(30);
  // Two presses without a frame between them must both count: page 2 starts at 2 * 12 = 24 and
  // holds the last six maps.
  thirty.Right();
  thirty.Right();
  frames(1);
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"Map 24", "Map 25", "Map 26", "Map 27", "Map 28", "Map 29"}));
  // Twelve maps: the right button shows, and pressing it changes nothing.
  PublicMapsPanel& twelve = open(12);
  twelve.Right();
  EXPECT_EQ(twelve.page, 0);
}

TEST_F(PublicMapsPanelTest, ARefreshDropsTheRepliesOfTheOneBefore) {
  server.maps = 3;
  // The first refresh's replies come late; the second's come at once.
  int sent = 0;
  http.SetHandler([&](const HttpRequest& r) {
    auto reply = server.answer(r);
    // A refresh asks for five lists, so the first five requests belong to the first one. Their
    // bodies are made at once, with three maps, and are merely delivered late.
    if (sent++ < 5) reply->AfterFrames(6);
    return reply;
  });
  GameObject* root = engine.CreateObject("Panel");
  panel = root->AddComponent<PublicMapsPanel>();
  panel->slotTemplate = "MapSlot";
  panel->ruler = engine.CreateObject("Ruler", root);
  // One frame lets the first refresh send its requests before the second begins.
  frames(1);
  server.maps = 2;
  panel->UpdateList();
  // Ten frames outlast the delay of six, so the old replies have come in by the time the list is
  // checked. Had they been used, there would be three ids.
  frames(10);
  EXPECT_EQ(panel->id.size(), 2u);
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"Map 0", "Map 1"}));
}

TEST_F(PublicMapsPanelTest, ListsOfUnequalLengthAreFetchedOnceMoreThenReported) {
  int refreshes = 0;
  http.SetHandler([&](const HttpRequest& r) {
    // This script is asked for once in a refresh, so its requests count the refreshes; the other
    // lists have more letters straight after "demonstration".
    if (r.url.find("/demonstration_by_likes") != std::string::npos) ++refreshes;
    // The id list has four items and the others three on each attempt, so the repeat cannot mend
    // it. Hence two refreshes and no third, no slots, and check set.
    server.maps = r.url.find("/demonstrationID") != std::string::npos ? 4 : 3;
    return server.answer(r);
  });
  PublicMapsPanel& p = open(3);
  frames(6);
  EXPECT_EQ(refreshes, 2);
  EXPECT_TRUE(p.slots.empty());
  EXPECT_TRUE(p.check);
}

TEST_F(PublicMapsPanelTest, SearchFiltersByNameOrAuthor) {
  PublicMapsPanel& p = open(30);
  // Lower case finds "Map 2", so the search ignores case, and it matches inside longer names.
  p.Search("map 2");
  frames(1);
  // "Map 2" and "Map 20".."Map 29".
  EXPECT_EQ(shownNames().size(), 11u);
  EXPECT_FALSE(p.rightBut->activeSelf());
  // Matches the author PRO_7 alone, since "pro_7" does not occur in PRO_17 or PRO_27.
  p.Search("pro_7");
  frames(1);
  EXPECT_EQ(shownNames(), std::vector<std::string>{"Map 7"});
  p.Search("");
  frames(1);
  EXPECT_EQ(shownNames().size(), 12u);
}

TEST_F(PublicMapsPanelTest, ALikeIsStoredOnTheDeviceAndSentOnce) {
  // Likes are stored as a count and numbered entries starting at 1. The two entries here, 5 and 6,
  // match none of the listed ids 100 to 102, so no slot starts as liked.
  engine.prefs().SetInt(PrefKeys::QuantityLike, 2);
  engine.prefs().SetInt(PrefKeys::Like(1), 5);
  engine.prefs().SetInt(PrefKeys::Like(2), 6);
  PublicMapsPanel& p = open(3);
  auto* slot = p.slots[1]->GetComponent<DownloadMapScript>();
  ASSERT_EQ(slot->id, 101);
  EXPECT_FALSE(slot->likeSet);
  // Read after open has fetched its lists, so the difference below is due to the clicks.
  const int before = server.requests;
  p.slots[1]->GetComponent<LikeButton>()->Click();
  frames(2);
  EXPECT_EQ(server.requests, before + 1);
  // The server gave map 1 one like; the slot adds the new one itself, as the single request sent
  // was the like.
  EXPECT_EQ(slot->likes, 2);
  EXPECT_EQ(engine.prefs().GetInt(PrefKeys::QuantityLike), 3);
  // With two likes stored, the new id goes into entry 3 and the count follows.
  EXPECT_EQ(engine.prefs().GetInt(PrefKeys::Like(3)), 101);
  p.slots[1]->GetComponent<LikeButton>()->Click();
  frames(2);
  // The second click finds the map already liked and sends nothing.
  EXPECT_EQ(server.requests, before + 1);
  // Filled again (a refresh), the slot shows the map as liked from the store.
  p.UpdateList();
  frames(4);
  EXPECT_TRUE(p.slots[1]->GetComponent<DownloadMapScript>()->likeSet);
  EXPECT_FALSE(p.slots[0]->GetComponent<DownloadMapScript>()->likeSet);
}

}  // namespace
}  // namespace cw::test

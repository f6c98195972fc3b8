// The doll-mode lobby: a doll room made when none is listed, joined at random otherwise, and
// spawn numbers that never repeat in a room.
#include "menu_players.hpp"

#include "game/room_waiting_window.hpp"
#include "lobby/room_props.hpp"

namespace cw::test {
namespace {

// Stands in for the doll mode's waiting window.
class DollWindow : public Component, public StillfieldWaitingWindow {
 public:
  int listed = 0;
  bool master = false;
  void UpdatePlayerList() override { ++listed; }
  void SetLevelAndRoom(bool isMaster) override { master = isMaster; }
};

class DollLobbyTest : public LobbyTest {
 protected:
  MenuPlayer& dollPlayer(const std::string& nick) {
    MenuPlayer& p = add(nick);
    frames(3);
    GameObject* window = p.engine.CreateObject("DollWindow");
    auto* doll = window->AddComponent<DollWindow>();
    doll->timeWait = 15.0f;
    window->SetActive(false);
    p.lobby()->roomStillfield = window;
    return p;
  }
  static DollWindow* doll(MenuPlayer& p) { return p.lobby()->roomStillfield->GetComponent<DollWindow>(); }
  static int num(MenuPlayer& p) {
    return PropertyAs<std::int32_t>(p.net().localPlayer()->properties, PlayerProps::Num).value_or(-1);
  }
};

TEST_F(DollLobbyTest, TheFirstMakesTheRoomTheOthersJoinAndNumbersStayUnique) {
  MenuPlayer& a = dollPlayer("A");
  a.lobby()->JoinStillfield();
  frames(4);
  ASSERT_TRUE(a.net().inRoom());
  const NetRoom& room = *a.net().room();
  EXPECT_FALSE(room.name.empty()) << "the service names doll rooms";
  EXPECT_EQ(room.maxPlayers, 6);
  EXPECT_EQ(room.properties, (PropertyTable{{RoomProps::Stillfield, true}}));
  EXPECT_EQ(room.lobby, LobbyNames::Stillfield);
  EXPECT_FLOAT_EQ(doll(a)->currentTime, 15.0f) << "the creator starts the wait";
  EXPECT_TRUE(doll(a)->master);
  EXPECT_TRUE(a.lobby()->roomStillfield->activeSelf());
  EXPECT_TRUE(a.gm()->stillfield && a.gm()->online);
  EXPECT_FALSE(FindUiElement(a.window("MainMenu"), "Coins")->activeSelf());
  EXPECT_EQ(num(a), 0);

  MenuPlayer& b = dollPlayer("B");
  MenuPlayer& c = dollPlayer("C");
  for (MenuPlayer* p : {&b, &c}) {
    p->lobby()->JoinStillfield();
    frames(4);
    ASSERT_TRUE(p->net().inRoom());
    EXPECT_EQ(p->net().room()->name, room.name);
    EXPECT_FALSE(doll(*p)->master);
    EXPECT_GT(doll(*p)->listed, 0);
  }
  EXPECT_EQ(num(b), 1);
  EXPECT_EQ(num(c), 2);

  // After a leave the newcomer takes the freed number, not the count of players.
  b.lobby()->ExitStillfield();
  frames(3);
  EXPECT_FALSE(b.net().inRoom());
  EXPECT_FALSE(b.gm()->online || b.gm()->stillfield);
  EXPECT_TRUE(FindUiElement(b.window("MainMenu"), "Coins")->activeSelf());
  EXPECT_FALSE(b.lobby()->roomStillfield->activeSelf());
  MenuPlayer& d = dollPlayer("D");
  d.lobby()->JoinStillfield();
  frames(4);
  EXPECT_EQ(num(d), 1);

  // Two joining in one frame both see the same free number; the later actor moves on.
  MenuPlayer& e = dollPlayer("E");
  MenuPlayer& f = dollPlayer("F");
  e.lobby()->JoinStillfield();
  f.lobby()->JoinStillfield();
  frames(6);
  ASSERT_TRUE(e.net().inRoom() && f.net().inRoom());
  EXPECT_EQ(num(e), 3);
  EXPECT_EQ(num(f), 4);
}

TEST_F(DollLobbyTest, AFullDollRoomMakesTheRandomJoinFailWithTheMessage) {
  // Another client holds the only listed doll room, for one player.
  TempDir dir;
  Engine other{EngineConfig{dir.path(), dir.path()}};
  RealtimeService& net = InstallLocalRoomService(other, hub).service;
  net.Connect({"Other", "1"});
  net.JoinLobby(LobbyNames::Stillfield);
  net.CreateRoom("", RoomOptions{1, true, true, {{RoomProps::Stillfield, true}}, {}});

  MenuPlayer& a = dollPlayer("A");
  a.lobby()->JoinStillfield();
  frames(4);
  EXPECT_FALSE(a.net().inRoom());
  EXPECT_EQ(a.error(), "Failed to connect to the room. Please try again later.");
}

}  // namespace
}  // namespace cw::test

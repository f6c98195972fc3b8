// The lobby's main road against the real room server on a loopback port: two game instances
// side by side, each on its own ENet client.
#include <chrono>
#include <thread>

#include "menu_players.hpp"

#include "lobby/room_props.hpp"
#include "platform/net/enet_room_service.hpp"
#include "support/room_server/running_room_server.hpp"

namespace cw::test {
namespace {

// Plays two menus against a running room server, where replies arrive in real time, so the tests
// wait for conditions instead of counting frames. Each test gets its own server, adds players
// whose engines use an ENet client aimed at its address, and then alternates between menu actions
// and until(), which steps every engine until the wanted state shows. An action that needs an
// answer has to follow the until() for it. The server is declared before the players, so they are
// destroyed first and it outlives their clients.
class LobbyRoomServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = RunningRoomServer::Start();
    // A fatal failure here makes gtest skip the test body, so add() can use the server pointer
    // unchecked.
    ASSERT_NE(server, nullptr) << "the room server did not start";
  }
  MenuPlayer& add(const std::string& nick, int skin) {
    const MenuPlayer::Install install = [this](Engine& e) -> RealtimeService& {
      EnetRoomSettings settings;
      settings.address = server->address();
      return InstallEnetRoomService(e, settings).service;
    };
    // The install function runs inside this constructor, so the server has to be up by now. The
    // unique_ptr keeps returned references good when a later add() grows the vector.
    players.push_back(std::make_unique<MenuPlayer>(install, nick, skin));
    return *players.back();
  }
  // Frames of every player, a few milliseconds apart, until done() or five seconds.
  bool until(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
      // Each round advances the games by 1/60 s but sleeps only 2 ms, so game time can run ahead
      // of the clock; the limit is in real time.
      for (auto& p : players) p->engine.Step(kFrame);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  std::unique_ptr<RunningRoomServer> server;
  std::vector<std::unique_ptr<MenuPlayer>> players;
};

TEST_F(LobbyRoomServerTest, APublicRoomOnLevelTwoIsSeenJoinedAndStartedForBoth) {
  MenuPlayer& alice = add("Alice", 2);
  MenuPlayer& bob = add("Bob", 1);
  ASSERT_TRUE(until([&] { return alice.net().isConnectedAndReady() && bob.net().isConnectedAndReady(); }));
  alice.press("MainMenu", "Online");
  bob.press("MainMenu", "Online");
  ASSERT_TRUE(until([&] { return alice.net().lobby() && bob.net().lobby(); }));

  alice.press("OnlineWindow", "Panel/Buttons/Create");
  // Slot 1 is pressed next, so the grid must hold at least two level slots.
  ASSERT_TRUE(until([&] { return alice.createWindow()->rules->childCount() > 1; }));
  alice.press("CreateRoomWindow", "Panel/LevelList/Scroll/Viewport/Grid/slot 1");
  alice.press("CreateRoomWindow", "Panel/Buttons/Create");
  // Opening the list shows the rooms known at that moment, so Alice's room has to arrive before
  // Bob presses Rooms.
  ASSERT_TRUE(until([&] { return bob.lobby()->cachedRoomList.contains("Alice"); }));
  bob.press("OnlineWindow", "Panel/Buttons/Rooms");
  ASSERT_EQ(bob.roomList()->buttons.size(), 1u);
  for (const auto& listener : FindUiComponent<Button>(bob.roomList()->buttons[0], "Join")->onClick) listener();
  ASSERT_TRUE(until([&] { return alice.rows().size() == 2 && bob.rows().size() == 2; }));
  EXPECT_EQ(bob.gm()->loadName, "level_2");
  const auto skinOf = [](MenuPlayer& p, int row) {
    return p.roomWindow()->currentSlots[static_cast<std::size_t>(row)]->GetComponent<RoomSlot>()->skinBody->color;
  };
  // Row 0 is Alice with skin 2, row 1 is Bob with skin 1. A row can appear before its skin does,
  // hence a second wait.
  ASSERT_TRUE(until([&] {
    return skinOf(alice, 1) == alice.roomWindow()->skins.at(1).body && skinOf(bob, 0) == bob.roomWindow()->skins.at(2).body;
  })) << "each sees the other in the other's skin";
  EXPECT_TRUE(alice.playShown());
  EXPECT_FALSE(bob.playShown());

  alice.press("RoomWindow", "Panel/Buttons/Play");
  ASSERT_TRUE(until([&] {
    return alice.engine.scenes().activeSceneName() == SceneNames::Play &&
           bob.engine.scenes().activeSceneName() == SceneNames::Play;
  }));
  EXPECT_EQ(bob.gm()->loadName, "level_2");
}

TEST_F(LobbyRoomServerTest, APrivateRoomIsJoinedOnlyWithItsNameAndPassword) {
  MenuPlayer& host = add("Host", 0);
  MenuPlayer& guest = add("Guest", 0);
  ASSERT_TRUE(until([&] { return host.net().isConnectedAndReady() && guest.net().isConnectedAndReady(); }));
  host.press("MainMenu", "Online");
  guest.press("MainMenu", "Online");
  ASSERT_TRUE(until([&] { return host.net().lobby() && guest.net().lobby(); }));
  host.lobby()->CreatePersonalRoom(4, false, 0, "level_1", "ab", "c");
  ASSERT_TRUE(until([&] { return host.net().inRoom(); }));

  guest.press("OnlineWindow", "Panel/Buttons/Private");
  // Run together, "a" and "bc" spell the same "abc" as the real "ab" and "c", so the refusal shows
  // that the split between name and password counts.
  guest.type("JoinPrivateWindow", "Panel/Name", "a");
  guest.type("JoinPrivateWindow", "Panel/Password", "bc");
  guest.press("JoinPrivateWindow", "Panel/Buttons/Join");
  ASSERT_TRUE(until([&] { return !guest.error().empty(); }));
  EXPECT_EQ(guest.error(), "The connection to the room failed. Check the spelling of the username and password.");
  EXPECT_FALSE(guest.net().inRoom());
  guest.type("JoinPrivateWindow", "Panel/Name", "ab");
  guest.type("JoinPrivateWindow", "Panel/Password", "c");
  guest.press("JoinPrivateWindow", "Panel/Buttons/Join");
  // The first error was not closed, so this waits on the room and the host's rows, not on error().
  ASSERT_TRUE(until([&] { return guest.net().inRoom() && host.rows().size() == 2; }));
  EXPECT_EQ(guest.gm()->roomName, "ab");
}

}  // namespace
}  // namespace cw::test

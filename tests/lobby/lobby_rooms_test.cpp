// The race lobby as two and three game instances see it side by side: connecting, the room
// list, public and private rooms, the waiting window, the master's play and kick.
#include "race/game_controll.hpp"
#include "menu_players.hpp"

#include "lobby/room_props.hpp"
#include <algorithm>

#include "platform/log.hpp"
#include "platform/ui/ui_image.hpp"

namespace cw::test {
namespace {

// Plays the lobby through its own windows: players share one hub, buttons are pressed by path, and
// windows, game manager fields and room properties are then compared. frames(n) steps every engine
// in the order the players were added, and what one player does reaches another as those frames
// run, so the frame counts belong to the checks. A short count pins how soon something must
// happen, and lowering or raising it changes what is tested. Players join the hub one by one, so
// the order of the add() and inLobby() calls decides who is already there when a room appears.
TEST_F(LobbyTest, TheMenuConnectsUnderTheStoredNicknameAndDropsTheConnectingCover) {
  LogCapture log;
  MenuPlayer& alice = add("Alice");
  frames(3);
  EXPECT_TRUE(alice.net().isConnectedAndReady());
  EXPECT_EQ(alice.net().nickname(), "Alice");
  EXPECT_TRUE(log.contains("ConnectToServer"));
  EXPECT_FALSE(FindUiElement(alice.window("OnlineWindow"), "Panel/Connecting")->activeSelf());

  // A first start connects under the proposal, and a lost connection comes back under it too,
  // back in the lobby its open window stands for.
  MenuPlayer& newcomer = add("");
  frames(3);
  const std::string proposal = newcomer.net().nickname();
  // rfind from position 0 is a prefix test. The rest of the proposal is not fixed, so the whole
  // name is kept for the comparison after the reconnect.
  EXPECT_EQ(proposal.rfind("PRO_", 0), 0u) << proposal;
  newcomer.press("MainMenu", "Online");
  frames(3);
  // The cast holds because this fixture's add() installs the local service for every player.
  hub.DropConnection(static_cast<LocalRoomService&>(newcomer.net()).clientId(), "cable");
  // One frame is enough to notice the loss and raise the cover. The four after it must connect
  // again and enter the lobby, with no second press of Online.
  frames(1);
  EXPECT_TRUE(log.contains("Disconnect"));
  EXPECT_TRUE(FindUiElement(newcomer.window("OnlineWindow"), "Panel/Connecting")->activeSelf());
  frames(4);
  EXPECT_TRUE(newcomer.net().isConnectedAndReady());
  EXPECT_EQ(newcomer.net().nickname(), proposal);
  EXPECT_EQ(newcomer.net().lobby(), std::optional<std::string>(LobbyNames::Race));
}

// Follows one room from creation to the match and back. Alice wears skin 2 and Bob skin 1,
// different values so that a mix-up of the two shows in the rows.
TEST_F(LobbyTest, APublicRoomOnLevelTwoIsListedJoinedAndPlayedByTheWholeRoom) {
  LogCapture log;
  MenuPlayer& alice = inLobby("Alice", 2);
  EXPECT_TRUE(alice.gm()->online);
  EXPECT_TRUE(log.contains("Lobby customLobby Conected"));
  // The slot index counts from 0 and level names from 1: slot 1 gives LevelId 1, "level_2" and the
  // title "Level 2".
  createPublic(alice, 1);
  ASSERT_TRUE(alice.net().inRoom());
  const NetRoom& room = *alice.net().room();
  EXPECT_EQ(room.name, "Alice");
  EXPECT_EQ(room.maxPlayers, 4);
  EXPECT_TRUE(room.isListed);
  // The size pins the whole table, so a property added to or dropped from public rooms fails here
  // even if it is not read below.
  EXPECT_EQ(room.properties.size(), 9u);
  EXPECT_EQ(PropertyAs<std::string>(room.properties, RoomProps::LevelName), "level_2");
  EXPECT_EQ(PropertyAs<std::int32_t>(room.properties, RoomProps::LevelId), 1);
  EXPECT_EQ(PropertyAs<std::string>(room.properties, RoomProps::RoomName), "Alice");
  EXPECT_EQ(PropertyAs<bool>(room.properties, RoomProps::Stillfield), false);
  EXPECT_EQ(alice.gm()->loadName, "level_2");
  EXPECT_EQ(alice.gm()->roomName, "Alice");
  EXPECT_TRUE(alice.shown("RoomWindow"));
  EXPECT_EQ(alice.rows(), std::vector<std::string>{"Alice"});
  EXPECT_EQ(alice.kicks(), std::vector<bool>{false}) << "no kick button on the master's own row";
  EXPECT_TRUE(alice.playShown());
  EXPECT_EQ(FindUiComponent<TextLabel>(alice.window("RoomWindow"), "Panel/Title")->text, "ROOM: Alice");
  EXPECT_EQ(FindUiComponent<TextLabel>(alice.window("RoomWindow"), "Panel/Level/Name")->text, "Level 2");

  // Bob enters the lobby after the room was made, so he must learn of it from the list he gets on
  // entry, not from a later change.
  MenuPlayer& bob = inLobby("Bob", 1);
  EXPECT_EQ(bob.lobby()->cachedRoomList.count("Alice"), 1u);
  bob.press("OnlineWindow", "Panel/Buttons/Rooms");
  frames(2);
  ASSERT_EQ(bob.roomList()->buttons.size(), 1u);
  EXPECT_FALSE(FindUiElement(bob.window("RoomListWindow"), "Panel/Empty")->activeSelf());
  GameObject* row = bob.roomList()->buttons[0];
  EXPECT_EQ(FindUiComponent<TextLabel>(row, "Name")->text, "Alice");
  EXPECT_EQ(FindUiComponent<TextLabel>(row, "Count")->text, "1/4");

  // Joining has to overwrite these leftovers. If it set only the level, Bob would carry his editor
  // flags into Alice's race.
  bob.gm()->creativeMode = bob.gm()->loadDownloadCreative = bob.gm()->Terrain = true;  // after the editor
  for (const auto& listener : FindUiComponent<Button>(row, "Join")->onClick) listener();
  frames(3);
  ASSERT_TRUE(bob.net().inRoom());
  EXPECT_EQ(bob.gm()->loadName, "level_2");
  // The level's index is taken over as well as its name: the room's LevelId is 1.
  EXPECT_EQ(bob.gm()->ID, 1);
  EXPECT_EQ(bob.gm()->roomName, "Alice");
  EXPECT_FALSE(bob.gm()->creativeMode || bob.gm()->loadCreative || bob.gm()->loadDownloadCreative ||
               bob.gm()->Terrain) << "the joiner takes every race value of the room";
  for (MenuPlayer* p : {&alice, &bob}) {
    SCOPED_TRACE(p->net().nickname());
    EXPECT_EQ(p->rows(), (std::vector<std::string>{"Alice", "Bob"}));
    // Each row wears its player's skin, published just after joining.
    const RoomWindow* w = p->roomWindow();
    for (int i = 0; i < 2; ++i) {
      // Row 0 is Alice with skin 2 and row 1 is Bob with skin 1, checked on both screens.
      const int skin = i == 0 ? 2 : 1;
      EXPECT_EQ(w->currentSlots[i]->GetComponent<RoomSlot>()->skinBody->color, w->skins.at(skin).body) << i;
    }
  }
  // Only the master sees a kick button, and only on other players' rows: Alice sees one on row 1,
  // Bob sees none.
  EXPECT_EQ(alice.kicks(), (std::vector<bool>{false, true}));
  EXPECT_EQ(bob.kicks(), (std::vector<bool>{false, false}));
  EXPECT_FALSE(bob.playShown());
  // Number 2 is Bob, the second to enter; his skin is read here from the properties Alice's client
  // holds.
  EXPECT_EQ(PropertyAs<std::int32_t>(alice.net().FindPlayer(2)->properties, PlayerProps::Skin), 1);

  alice.press("RoomWindow", "Panel/Buttons/Play");
  // Checked before any frame runs: the master's load screen comes up within the press itself.
  EXPECT_TRUE(alice.shown("LobbyLoading"));
  // This single frame has to bring both players into the play scene, the master and the one who
  // only follows.
  frames(1);
  for (MenuPlayer* p : {&alice, &bob}) {
    SCOPED_TRACE(p->net().nickname());
    EXPECT_EQ(p->engine.scenes().activeSceneName(), SceneNames::Play);
    EXPECT_EQ(p->gm()->loadName, "level_2");
    EXPECT_TRUE(p->gm()->online) << "the room races";
    EXPECT_NE(GameControll::Instance(p->engine), nullptr);
    EXPECT_TRUE(p->net().inRoom());
  }
  // The room lives on during the match, but closed and unlisted, so nobody can join or find it
  // midway.
  EXPECT_FALSE(hub.roomNames().empty());
  EXPECT_FALSE(alice.net().room()->isOpen);
  EXPECT_FALSE(alice.net().room()->isListed);

  // Back in the menu, the finished match's room is left.
  bob.engine.scenes().LoadScene(SceneNames::MainMenu);
  frames(3);
  EXPECT_FALSE(bob.net().inRoom());
  // Leaving the room does not put Bob back into a lobby; he is in none after the menu has loaded.
  EXPECT_EQ(bob.net().lobby(), std::nullopt);
}

// Covers the cache, which follows the hub at once, and the list window, which is a snapshot of it.
// Bob is in the lobby before either room exists, so both reach him as changes.
TEST_F(LobbyTest, TheRoomListCacheFollowsChangesAndRemovals) {
  LogCapture log;
  MenuPlayer& alice = inLobby("Alice");
  MenuPlayer& carol = inLobby("Carol");
  MenuPlayer& bob = inLobby("Bob");
  createPublic(alice, 0);
  createPublic(carol, 0);
  EXPECT_EQ(bob.lobby()->cachedRoomList.size(), 2u);
  EXPECT_TRUE(log.contains("Update Room List"));
  // Alice is alone in her room, so her leaving empties it and it must vanish from Bob's cache
  // while Carol's stays.
  alice.press("RoomWindow", "Panel/Buttons/Leave");
  frames(3);
  EXPECT_FALSE(alice.shown("RoomWindow"));
  EXPECT_EQ(alice.gm()->loadName, "");
  EXPECT_EQ(alice.gm()->roomName, "");
  EXPECT_EQ(bob.lobby()->cachedRoomList.count("Alice"), 0u) << "an empty room leaves the list";
  EXPECT_EQ(bob.lobby()->cachedRoomList.count("Carol"), 1u);
  // Alice was in her own room when Carol made hers, yet she must know of it once she is back.
  EXPECT_EQ(alice.lobby()->cachedRoomList.count("Carol"), 1u) << "back in the lobby with its whole list";

  // The open list keeps what it showed until it is opened again.
  bob.press("OnlineWindow", "Panel/Buttons/Rooms");
  frames(1);
  ASSERT_EQ(bob.roomList()->buttons.size(), 1u);
  // Carol's room goes away while Bob's window is open: his one row stays, though the room is gone,
  // until OpenWindow() builds the rows anew.
  carol.lobby()->LeaveRoom();
  frames(3);
  EXPECT_EQ(bob.roomList()->buttons.size(), 1u);
  bob.roomList()->OpenWindow();
  frames(1);
  EXPECT_TRUE(bob.roomList()->buttons.empty());
  EXPECT_TRUE(FindUiElement(bob.window("RoomListWindow"), "Panel/Empty")->activeSelf());

  // Going back clears more than the window: the online flag drops and the cache is emptied, so no
  // old rooms wait for the next visit.
  bob.press("OnlineWindow", "Panel/Back");
  frames(2);
  EXPECT_FALSE(bob.gm()->online);
  EXPECT_FALSE(bob.shown("OnlineWindow"));
  EXPECT_TRUE(bob.lobby()->cachedRoomList.empty());
  EXPECT_TRUE(log.contains("Leave Lobby"));
}

// A public room is named after its creator's nickname, so two players called Sam collide on the
// second creation.
TEST_F(LobbyTest, ATakenNicknameRoomSaysSoAndAFailedRandomJoinToo) {
  MenuPlayer& first = inLobby("Sam");
  MenuPlayer& second = inLobby("Sam");
  createPublic(first, 0);
  createPublic(second, 0);
  EXPECT_FALSE(second.net().inRoom());
  EXPECT_EQ(second.error(), "A room named \"Sam\" already exists. Choose another name.");
  second.closeError();

  // A full room cannot be joined at random; with none left open, the random join fails.
  MenuPlayer& third = inLobby("Tia");
  // With Sam's room gone, the only one left is Tia's, made for one player and filled by Tia
  // herself, so the random join finds no place.
  first.lobby()->LeaveRoom();
  frames(3);
  createPublic(third, 0, 1);
  second.press("OnlineWindow", "Panel/Buttons/Random");
  frames(3);
  EXPECT_FALSE(second.net().inRoom());
  EXPECT_EQ(second.error(), "Failed to connect to the room. Please try again later.");
  // Now one room has space, so the random join has a single possible target and its name can be
  // checked.
  createPublic(first, 0);
  second.closeError();
  second.press("OnlineWindow", "Panel/Buttons/Random");
  frames(3);
  ASSERT_TRUE(second.net().inRoom());
  EXPECT_EQ(second.net().room()->name, "Sam");
}

// The room must be found by the exact pair of name and password, and it stays out of every list,
// so typing both is the way in.
TEST_F(LobbyTest, APrivateRoomOpensOnlyToItsExactNameAndPassword) {
  MenuPlayer& host = inLobby("Host");
  MenuPlayer& guest = inLobby("Guest");
  createPrivate(host, "ab", "c");
  ASSERT_TRUE(host.net().inRoom());
  EXPECT_FALSE(host.net().room()->isListed);
  EXPECT_EQ(host.gm()->roomName, "ab");
  EXPECT_EQ(FindUiComponent<TextLabel>(host.window("RoomWindow"), "Panel/Title")->text, "ROOM: ab");
  EXPECT_TRUE(guest.lobby()->cachedRoomList.empty()) << "never listed";

  struct Try {
    std::string name, pass;
  };
  // Three of these pairs run together to "abc", just as "ab" and "c" do, and the fourth differs
  // only in letter case. A plain joining of the two fields, or a comparison blind to case, would
  // let one of them in.
  for (const Try& wrong : {Try{"a", "bc"}, Try{"abc", ""}, Try{"ab", "C"}, Try{"", "abc"}}) {
    SCOPED_TRACE(wrong.name + " + " + wrong.pass);
    joinPrivate(guest, wrong.name, wrong.pass);
    EXPECT_FALSE(guest.net().inRoom());
    // The text is left open here because pairs with an empty field get a different message from
    // the one for a wrong pair.
    EXPECT_FALSE(guest.error().empty());
    guest.closeError();
  }
  joinPrivate(guest, "a", "bc");
  EXPECT_EQ(guest.error(), "The connection to the room failed. Check the spelling of the username and password.");
  guest.closeError();
  joinPrivate(guest, "ab", "c");
  ASSERT_TRUE(guest.net().inRoom());
  EXPECT_EQ(guest.gm()->roomName, "ab");
  EXPECT_EQ(guest.rows(), (std::vector<std::string>{"Host", "Guest"}));

  // The room's name and password make it; another room of the same name needs another password.
  MenuPlayer& other = inLobby("Other");
  // The same pair is already in use by Host, so this creation fails. With "cd" as the password the
  // two rooms named "ab" exist side by side.
  createPrivate(other, "ab", "c");
  EXPECT_FALSE(other.net().inRoom());
  other.closeError();
  // The window is still up after the failed creation; it is hidden so that createPrivate() opens
  // it afresh.
  other.window("CreateRoomWindow")->SetActive(false);
  createPrivate(other, "ab", "cd");
  EXPECT_TRUE(other.net().inRoom());
}

// Both windows check their fields before calling the service and name just the empty ones, each
// with its own sentence around the same words.
TEST_F(LobbyTest, EmptyPrivateFieldsAreNamedAndNothingIsSent) {
  MenuPlayer& p = inLobby("Pat");
  struct Case {
    std::string name, pass, missing;
  };
  for (const Case& c : {Case{"", "pw", "NAME"}, Case{"room", "", "PASSWORD"}, Case{"", "", "NAME and PASSWORD"}}) {
    SCOPED_TRACE(c.missing);
    createPrivate(p, c.name, c.pass);
    EXPECT_EQ(p.error(), "You did not fill in the " + c.missing + " of the room to create.");
    // Closing the error and hiding the window after each attempt gives every case the same start,
    // and a message left from the last one cannot pass for a new one.
    p.closeError();
    p.window("CreateRoomWindow")->SetActive(false);
    joinPrivate(p, c.name, c.pass);
    EXPECT_EQ(p.error(), "You did not fill in the login room " + c.missing + ".");
    p.closeError();
    p.window("JoinPrivateWindow")->SetActive(false);
    EXPECT_FALSE(p.net().inRoom());
  }
  // Disconnected, the join window says so before it looks at the fields.
  p.net().Disconnect();
  // Kept to one frame, since the menu reconnects by itself and a longer wait could end the
  // disconnected state.
  frames(1);
  p.press("OnlineWindow", "Panel/Buttons/Private");
  p.press("JoinPrivateWindow", "Panel/Buttons/Join");
  // The last case left both fields empty, so a field check made first would have reported NAME and
  // PASSWORD here.
  EXPECT_EQ(p.error(), "There was a disconnection from the server.");
}

// The rows are in joining order, so when Alice leaves, Bob moves to row 0 and becomes master, and
// Carol is row 1.
TEST_F(LobbyTest, WhenTheMasterLeavesTheNextPlayerGetsPlayAndKickAndKicksAreDisconnects) {
  MenuPlayer& alice = inLobby("Alice");
  MenuPlayer& bob = inLobby("Bob");
  MenuPlayer& carol = inLobby("Carol");
  createPublic(alice, 2);
  bob.lobby()->JoinRoom("Alice");
  carol.lobby()->JoinRoom("Alice");
  frames(3);
  EXPECT_FALSE(bob.playShown());
  alice.lobby()->LeaveRoom();
  frames(3);
  EXPECT_TRUE(bob.playShown());
  EXPECT_EQ(bob.rows(), (std::vector<std::string>{"Bob", "Carol"}));
  EXPECT_EQ(bob.kicks(), (std::vector<bool>{false, true}));
  EXPECT_FALSE(carol.playShown());

  // A non-master's kick does nothing; the master's closes the connection.
  carol.roomWindow()->currentSlots[0]->GetComponent<RoomSlot>()->KickPlayer();
  frames(2);
  EXPECT_TRUE(bob.net().inRoom());
  for (const auto& listener : FindUiComponent<Button>(bob.roomWindow()->currentSlots[1], "Kick")->onClick) listener();
  // One frame is enough for Carol to lose the connection, the room window and the chosen level.
  // Bob is stepped before her, and his rows are read a frame later.
  frames(1);
  EXPECT_FALSE(carol.net().inRoom());
  EXPECT_FALSE(carol.shown("RoomWindow"));
  EXPECT_EQ(carol.gm()->loadName, "");
  frames(1);
  EXPECT_EQ(bob.rows(), std::vector<std::string>{"Bob"});
  // A kick is no ban from the service: with these frames Carol is connected again, though not in
  // the room.
  frames(3);
  EXPECT_TRUE(carol.net().isConnectedAndReady()) << "the menu reconnects";
}

TEST_F(LobbyTest, TheLoadScreenEventShowsAndHidesTheLoadScreen) {
  MenuPlayer& alice = inLobby("Alice");
  MenuPlayer& bob = inLobby("Bob");
  createPublic(alice, 0);
  bob.lobby()->JoinRoom("Alice");
  frames(3);
  // The event is sent directly, without starting a match, so the load screen can be watched apart
  // from the scene change that Play brings.
  alice.lobby()->SandLoadScreen(true);
  frames(1);
  EXPECT_TRUE(bob.shown("LobbyLoading"));
  EXPECT_FALSE(alice.shown("LobbyLoading")) << "the event goes to the others";
  alice.lobby()->SandLoadScreen(false);
  frames(1);
  EXPECT_FALSE(bob.shown("LobbyLoading"));
  // A non-master's play button would start nothing.
  bob.lobby()->PlayGameMultiplayer();
  frames(2);
  EXPECT_EQ(alice.engine.scenes().activeSceneName(), SceneNames::MainMenu);
  EXPECT_FALSE(alice.shown("LobbyLoading"));
}

}  // namespace
}  // namespace cw::test

namespace cw::test {
namespace {

// Checks the level grid and the pair of toggles together, since switching the kind of room also
// rewrites the shown level name.
TEST_F(LobbyTest, TheCreationWindowKeepsOneKindOnAndNamesTheLevelByNumberAfterASwitch) {
  MenuPlayer& p = inLobby("Pat");
  p.press("OnlineWindow", "Panel/Buttons/Create");
  frames(2);
  CreateRoomSystem* create = p.createWindow();
  GameObject* grid = create->rules;
  // The stored progress of these players is 3, so slots 0 to 3 are open. More than five slots
  // guarantees that locked ones, 4 and 5, are tested too.
  ASSERT_GT(grid->childCount(), 5);
  for (int i = 0; i < grid->childCount(); ++i) {
    auto* slot = grid->GetChild(i)->GetComponent<LevelSlotForRoom>();
    EXPECT_EQ(slot->button->interactable, i <= 3) << "open up to the progress, " << i;
    EXPECT_EQ(slot->lockImage->activeSelf(), i > 3) << i;
    EXPECT_EQ(slot->realLevelName, "level_" + std::to_string(i + 1));
  }
  // Folds both toggles and both panels into one string, so a single comparison also catches two
  // kinds on at once, none on, or a panel that does not match its toggle.
  const auto kind = [&] {
    return std::string(create->PublicModeToggle->isOn() ? "public" : "") +
           (create->PrivateModeToggle->isOn() ? "private" : "") +
           (create->PublicRoomOption->activeSelf() ? " public panel" : "") +
           (create->PrivateRoomOption->activeSelf() ? " private panel" : "");
  };
  EXPECT_EQ(kind(), "public public panel");
  // Index 2 is the third level. Choosing it shows the title "Level3"; the private label, filled at
  // the switch, is built from the number as "Level 3".
  grid->GetChild(2)->GetComponent<LevelSlotForRoom>()->SelectLvlButton();
  EXPECT_EQ(create->levelNamePublicRoom->text, "Level3") << "the chosen level's title";
  EXPECT_FALSE(create->levelList->activeSelf());
  create->PrivateModeToggle->SetIsOn(true);
  EXPECT_EQ(kind(), "private private panel");
  EXPECT_EQ(create->levelNamePrivateRoom->text, "Level 3") << "after a switch, the number";
  create->PrivateModeToggle->SetIsOn(false);
  EXPECT_EQ(kind(), "public public panel") << "turning private off is public again";
  // Switching off the kind that is on turns the other on, in both directions, so the window never
  // ends up with neither.
  create->PublicModeToggle->SetIsOn(false);
  EXPECT_EQ(kind(), "private private panel");
}

// No slot is pressed, so the room must carry a usable default: index 0 and "level_1", in its
// properties and in the creator's game manager alike.
TEST_F(LobbyTest, ARoomMadeBeforeAnyLevelChoiceGoesToTheFirstLevel) {
  MenuPlayer& p = inLobby("Pat");
  p.press("OnlineWindow", "Panel/Buttons/Create");
  frames(2);
  p.press("CreateRoomWindow", "Panel/Buttons/Create");
  frames(3);
  ASSERT_TRUE(p.net().inRoom());
  EXPECT_EQ(PropertyAs<std::string>(p.net().room()->properties, RoomProps::LevelName), "level_1");
  EXPECT_EQ(p.gm()->loadName, "level_1");
  EXPECT_EQ(p.gm()->ID, 0);
}

}  // namespace
}  // namespace cw::test

namespace cw::test {
namespace {

TEST_F(LobbyTest, ARefusingServerIsAskedAgainOnlyAfterThePause) {
  LogCapture log;
  // Set before the player is added, because the menu starts to connect as soon as its engine runs.
  hub.RefuseConnections("full");
  MenuPlayer& p = add("Pat");
  // Sixty frames of 1/60 s are one second of game time, which must be shorter than the pause for
  // the count below to hold.
  frames(60);
  const std::vector<std::string> lines = log.lines();
  // Whole lines are compared, so other log lines that merely contain the word are not counted.
  const auto disconnects = std::count(lines.begin(), lines.end(), std::string("Disconnect"));
  EXPECT_EQ(disconnects, 1) << "one attempt in a second, not one a frame";
  EXPECT_TRUE(log.contains("The room service refused the connection: full"));
  hub.RefuseConnections("");
  // Turns the pause from seconds into frames: 2 s would be 120. The second already run counts
  // towards it too, which leaves time to connect once the pause is over.
  frames(static_cast<int>(p.lobby()->retryAfterRefusal * 60.0f));
  EXPECT_TRUE(p.net().isConnectedAndReady());
}

}  // namespace
}  // namespace cw::test

namespace cw::test {
namespace {

// The name is changed while the player is connected, and the new one must reach the service, the
// room made next, the player inside it and the game manager without a restart.
TEST_F(LobbyTest, ASavedNewNicknameNamesTheNextPublicRoom) {
  MenuPlayer& p = inLobby("Pat");
  p.press("MainMenu", "Nickname");
  frames(2);
  p.type("NicknameWindow", "Panel/Field", "Patricia");
  p.press("NicknameWindow", "Panel/Buttons/Save");
  frames(2);
  EXPECT_EQ(p.net().nickname(), "Patricia");
  createPublic(p, 0);
  ASSERT_TRUE(p.net().inRoom());
  EXPECT_EQ(p.net().room()->name, "Patricia");
  EXPECT_EQ(p.net().localPlayer()->nickname, "Patricia");
  EXPECT_EQ(p.gm()->roomName, "Patricia");
}

}  // namespace
}  // namespace cw::test

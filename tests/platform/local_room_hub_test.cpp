/*
 * Covers the hub's side of matchmaking: connecting, lobby lists, creating rooms, joining by name
 * or at random, and passing on the master role. Requests are made through a player's net() and the
 * answers come back as notes once frames() has run. The parameterised suites run one scenario over
 * a table of cases. RoomOptions is filled by position there: the player limit, whether the room is
 * open, whether it is listed, and then its properties.
 */
#include "platform/log.hpp"
#include "room_fixture.hpp"

namespace cw::test {
namespace {

TEST_F(RoomTest, AnswersArriveOnlyInTheDeliveryPhaseBeforeTheFramesUpdates) {
  // Writes into the same list as the network listener, so the order of the entries shows whether
  // an answer was delivered before or after the frame's Update.
  struct Ticker : Component {
    Notes* notes = nullptr;
    void Update() override { notes->push_back("Update"); }
  };
  Player& ann = add("Ann");
  ann.engine.CreateObject("ticker")->AddComponent<Ticker>()->notes = &ann.notes.notes;
  ann.net().Connect({"Ann", "1"});
  ann.net().Connect({"Ann", "1"});
  // The state moves to Connecting inside the call itself, while the note about it waits for the
  // next frame.
  EXPECT_EQ(ann.net().state(), ConnectionState::Connecting);
  EXPECT_EQ(ann.take(), Notes{}) << "nothing is told inside the call";
  frames();
  // One frame gives exactly one Update, and it comes after the answer, so game code sees the new
  // state in the same frame.
  EXPECT_EQ(ann.take(), (Notes{"connected", "Update"}))
      << "a connect while connecting starts no second attempt";
  EXPECT_TRUE(ann.net().isConnectedAndReady());

  ann.net().CreateRoom("r", {});
  EXPECT_FALSE(ann.net().inRoom()) << "the view changes only when the answer is delivered";
  frames();
  EXPECT_EQ(ann.take(), (Notes{"joined room r", "Update"}));
  EXPECT_TRUE(ann.net().isMasterClient());
}

// One way to be turned away. The note is the full text expected, the reason after the word Refused
// included.
struct RefusalCase {
  const char* name;
  std::string refuseWith;
  std::string version;
  std::string note;
};

class ConnectRefusal : public RoomTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ConnectRefusal, RefusedClientIsToldWhyAndStaysDisconnected) {
  // Must be set before Connect, because the hub decides on the connection when it handles that
  // request.
  hub.RefuseConnections(GetParam().refuseWith);
  Player& ann = add("Ann");
  ann.net().Connect({"Ann", GetParam().version});
  frames();
  EXPECT_EQ(ann.take(), (Notes{GetParam().note}));
  EXPECT_EQ(ann.net().state(), ConnectionState::Disconnected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectRefusal,
    ::testing::Values(RefusalCase{"ServerFull", "server full", "1", "disconnected Refused: server full"},
                      RefusalCase{"OtherGameVersion", "", "2",
                                  "disconnected Refused: game version \"2\" is not served, only \"1\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Cat and later Dan watch the lobby while Ann and Bob change rooms. In a note, public(1/4) means
// one player of at most four, and a room that leaves the list is sent once more, marked removed.
TEST_F(RoomTest, LobbyMembersGetTheWholeListThenChangesWithRemovedRoomsMarked) {
  Player& ann = connected("Ann");
  Player& bob = connected("Bob");
  Player& cat = connected("Cat");
  ann.net().JoinLobby("customLobby");
  frames();
  createRoom(ann, "public", RoomOptions{4, true, true, {}, {}});
  bob.net().JoinLobby("StillfieldLobby");
  frames();
  createRoom(bob, "elsewhere", {});
  cat.net().JoinLobby("customLobby");
  frames();
  EXPECT_EQ(cat.take(), (Notes{"joined lobby customLobby", "list public(1/4)"}))
      << "only the listed rooms of its own lobby";

  // Leaving puts Bob back into the lobby he came from, so he has to join customLobby explicitly
  // before he can create a room there.
  bob.net().LeaveRoom();
  frames();
  bob.net().JoinLobby("customLobby");
  frames();
  // The third option is false, so the room exists in Cat's lobby but must cause no note for her.
  createRoom(bob, "hidden", RoomOptions{2, true, false, {}, {}});
  joinRoom(bob, "public");  // refused: Bob is in a room already
  EXPECT_EQ(cat.take(), Notes{}) << "an unlisted room is never shown";

  ann.net().SetRoomOpen(false);
  // A frame runs between the two changes so that each gets its own note. Closing keeps the room on
  // the list, while unlisting takes it off.
  frames();
  ann.net().SetRoomListed(false);
  frames();
  EXPECT_EQ(cat.take(), (Notes{"list public(1/4 closed)", "list public(removed)"}));

  createRoom(cat, "", RoomOptions{6, true, true, {}, {}});
  Player& dan = connected("Dan");
  dan.net().JoinLobby("customLobby");
  frames();
  // The three rooms created earlier under given names did not use up the number 1. Dan sees only
  // this room because the other two in the lobby are unlisted by now.
  EXPECT_EQ(dan.take(), (Notes{"joined lobby customLobby", "list Room-1(1/6)"})) << "a name the server chose";
  cat.net().LeaveRoom();
  frames();
  EXPECT_EQ(dan.take(), (Notes{"list Room-1(removed)"})) << "its last player left";
}

TEST_F(RoomTest, RoomNamesAreUniqueAmongOpenRoomsOnly) {
  Player& ann = connected("Ann");
  Player& bob = connected("Bob");
  Player& cat = connected("Cat");
  createRoom(ann, "Ann");
  createRoom(bob, "Ann");
  EXPECT_EQ(bob.take(), (Notes{"create failed NameTaken"}));
  // Ann stays in her room, so after this there are two live rooms with the same name, one closed
  // and one open.
  ann.net().SetRoomOpen(false);
  frames();
  createRoom(bob, "Ann");
  EXPECT_EQ(bob.take(), (Notes{"joined room Ann"})) << "a closed room does not hold on to its name";
  joinRoom(cat, "Ann");
  EXPECT_EQ(cat.take(), (Notes{"joined room Ann"}));
  // Both rooms have an actor 1 who is the master, so this check cannot tell them apart. The
  // nickname on the next line does.
  EXPECT_EQ(cat.net().room()->masterActor, 1);
  EXPECT_EQ(cat.net().FindPlayer(1)->nickname, "Bob") << "the join found the open one";
}

// One room setup and the answer that the last of three players should get. closeAfterCreate closes
// the room after it was made, as opposed to creating it closed.
struct JoinCase {
  const char* name;
  RoomOptions options;
  bool closeAfterCreate;
  std::string note;
};

class JoinByName : public RoomTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(JoinByName, JoinsTheOpenRoomOfThatExactNameOrSaysWhyNot) {
  Player& ann = connected("Ann");
  Player& bob = connected("Bob");
  Player& cat = connected("Cat");
  createRoom(ann, "RoomPass", GetParam().options);
  if (GetParam().closeAfterCreate) ann.net().SetRoomOpen(false);
  // Bob uses up the second place where he can get in. With a limit of 2 Cat then meets a full
  // room, and with a limit of 3 she takes the last place.
  joinRoom(bob, "RoomPass");
  bob.take();
  joinRoom(cat, "RoomPass");
  EXPECT_EQ(cat.take(), (Notes{GetParam().note}));
}

// A limit of 0 means no limit, not a room that is always full. An unlisted room is hidden from
// lists but can still be entered by anyone who knows its name.
INSTANTIATE_TEST_SUITE_P(
    Cases, JoinByName,
    ::testing::Values(
        JoinCase{"UnlistedRoomWithRoom", RoomOptions{3, true, false, {}, {}}, false, "joined room RoomPass"},
        JoinCase{"NoLimit", RoomOptions{0, true, true, {}, {}}, false, "joined room RoomPass"},
        JoinCase{"Full", RoomOptions{2, true, true, {}, {}}, false, "join failed Full"},
        JoinCase{"Closed", RoomOptions{3, true, true, {}, {}}, true, "join failed Closed"},
        JoinCase{"ClosedAtCreation", RoomOptions{3, false, true, {}, {}}, false, "join failed Closed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoomTest, JoinByNameOfNoRoomIsNotFound) {
  Player& ann = connected("Ann");
  joinRoom(ann, "Room");
  EXPECT_EQ(ann.take(), (Notes{"join failed NotFound"}));
}

// One room and one random search. The properties in options belong to the room, and expected holds
// those that the search asks for.
struct RandomCase {
  const char* name;
  std::string creatorLobby;
  RoomOptions options;
  PropertyTable expected;
  bool joins;
};

class JoinRandom : public RoomTest, public ::testing::WithParamInterface<RandomCase> {};

TEST_P(JoinRandom, TakesOnlyOpenListedNotFullRoomsOfTheLobbyWithTheExpectedProperties) {
  const RandomCase& c = GetParam();
  Player& ann = connected("Ann");
  Player& bob = connected("Bob");
  ann.net().JoinLobby(c.creatorLobby);
  frames();
  createRoom(ann, "", c.options);
  bob.net().JoinLobby("StillfieldLobby");
  frames();
  // Throws away the notes about the lobby and its list, so that only the answer to the search is
  // compared.
  bob.take();
  bob.net().JoinRandomRoom(c.expected);
  frames();
  EXPECT_EQ(bob.take(), (Notes{c.joins ? "joined room Room-1" : "random failed NoMatch"}));
}

const PropertyTable DOLL{{"Stillfield", true}};

// An empty filter matches any room that can be joined. A filter value has to match in type as
// well: the number 1 does not match the stored true. In the Full case the limit is 1, so the
// creator alone fills the room.
INSTANTIATE_TEST_SUITE_P(
    Cases, JoinRandom,
    ::testing::Values(
        RandomCase{"OpenListedRoom", "StillfieldLobby", RoomOptions{6, true, true, DOLL, {}}, {}, true},
        RandomCase{"MatchingProperties", "StillfieldLobby", RoomOptions{6, true, true, DOLL, {}}, DOLL, true},
        RandomCase{"OtherPropertyValue", "StillfieldLobby", RoomOptions{6, true, true, DOLL, {}},
                   PropertyTable{{"Stillfield", false}}, false},
        RandomCase{"SameValueOtherType", "StillfieldLobby", RoomOptions{6, true, true, DOLL, {}},
                   PropertyTable{{"Stillfield", 1}}, false},
        RandomCase{"Closed", "StillfieldLobby", RoomOptions{6, false, true, DOLL, {}}, {}, false},
        RandomCase{"Unlisted", "StillfieldLobby", RoomOptions{6, true, false, DOLL, {}}, {}, false},
        RandomCase{"Full", "StillfieldLobby", RoomOptions{1, true, true, DOLL, {}}, {}, false},
        RandomCase{"OtherLobby", "customLobby", RoomOptions{6, true, true, DOLL, {}}, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The names make the case meaningful: sorted by name, new would come before old, so only the order
// of creation leads Cat to Ann's room.
TEST_F(RoomTest, JoinRandomFillsTheOldestRoomFirst) {
  Player& ann = connected("Ann");
  Player& bob = connected("Bob");
  Player& cat = connected("Cat");
  createRoom(ann, "old");
  createRoom(bob, "new");
  cat.net().JoinRandomRoom({});
  frames();
  EXPECT_EQ(cat.take(), (Notes{"joined room old"}));
}

// Actors enter as Ann 1, Bob 2 and Cat 3, and the test then follows the role from 1 to 2 and
// finally to 4. The order of the notes matters: game code that reacts to a leave can already rely
// on knowing who the new master is.
TEST_F(RoomTest, MasterRoleGoesToTheLowestActorBeforeTheLeaveIsHeardAndActorNumbersAreNeverReused) {
  Player& ann = connected("Ann");
  Player& bob = connected("Bob");
  Player& cat = connected("Cat");
  createRoom(ann, "r");
  joinRoom(bob, "r");
  joinRoom(cat, "r");
  clearNotes();

  ann.net().LeaveRoom();
  frames();
  EXPECT_EQ(bob.take(), (Notes{"master Bob", "left Ann (I am master)"}));
  EXPECT_EQ(cat.take(), (Notes{"master Bob", "left Ann"}));
  EXPECT_EQ(ann.take(), (Notes{"left room"}));

  joinRoom(ann, "r");
  EXPECT_EQ(ann.net().localActor(), 4) << "Ann's old number 1 is not given again";
  // The role does not go back to Ann when she returns. She now holds the highest number, and Bob
  // remains the lowest.
  EXPECT_EQ(bob.net().room()->masterActor, 2);
  cat.net().LeaveRoom();
  frames();
  EXPECT_EQ(bob.take(), (Notes{"entered Ann", "left Cat (I am master)"}))
      << "a non-master's leave moves nothing";
  bob.net().LeaveRoom();
  frames();
  // Ann's notes were not taken since she rejoined, so the list runs from her join to the end. With
  // Bob gone she is the last one left and becomes master again as actor 4.
  EXPECT_EQ(ann.take(), (Notes{"joined room r", "left Cat", "master Ann", "left Bob (I am master)"}));
}

}  // namespace
}  // namespace cw::test

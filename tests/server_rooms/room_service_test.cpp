// The room service as players meet it, on the real server and on the in-process twin alike.
#include <gmock/gmock.h>

#include "server_rooms/service_fixture.hpp"

namespace cw::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The served version is "1". The refused client must get exactly one note, so a "connected"
// followed by a disconnect would fail. A second client with the right version then shows that the
// refusal touched one player and not the service.
TEST_P(BothBackends, OnlyTheServedGameVersionGetsIn) {
  NetPlayerUnderTest& old = add("old");
  old.net().Connect({"old", "2"});
  ASSERT_TRUE(waitFor([&] { return !old.notes->notes.empty(); }));
  settle();
  const Notes notes = old.take();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_THAT(notes[0], ::testing::StartsWith("disconnected Refused: game version \"2\""));
  EXPECT_FALSE(old.net().isConnectedAndReady());

  NetPlayerUnderTest& current = add("current");
  current.net().Connect({"current", "1"});
  ASSERT_TRUE(waitFor([&] { return current.net().isConnectedAndReady(); }));
  EXPECT_THAT(current.take(), ElementsAre("connected"));
}

TEST_P(BothBackends, LobbyMembersHearTheWholeListThenChangesAndRemovals) {
  NetPlayerUnderTest& ann = connected("ann");
  NetPlayerUnderTest& bob = connected("bob");
  bob.net().JoinLobby("customLobby");
  settle();
  // The options start with the number of seats, then whether the room is open, then whether it is
  // listed. Ann joins the lobby after this room exists, so her first list is the whole one.
  createRoom(bob, "bob", RoomOptions{4, true, true, {}, {}});
  ann.net().JoinLobby("customLobby");
  settle();
  EXPECT_THAT(ann.take(), ElementsAre("joined lobby customLobby", "list bob(1/4)"));

  NetPlayerUnderTest& cat = connected("cat");
  // Cat stays in this room, which is why her next join is turned down with AlreadyInRoom. She has
  // to leave before she can join "bob".
  createRoom(cat, "hidden", RoomOptions{4, true, false, {}, {}});
  EXPECT_THAT(ann.take(), IsEmpty()) << "an unlisted room is not in the list";
  cat.take();
  joinRoom(cat, "bob");
  EXPECT_THAT(cat.take(), ElementsAre("join failed AlreadyInRoom"));
  cat.net().LeaveRoom();
  settle();
  joinRoom(cat, "bob");
  // One entry for all that happened since: neither the unlisted room nor Cat's failed join shows
  // in the lobby.
  EXPECT_THAT(ann.take(), ElementsAre("list bob(2/4)"));

  bob.net().SetRoomOpen(false);
  settle();
  EXPECT_THAT(ann.take(), ElementsAre("list bob(2/4 closed)"));
  // Bob goes first, so the list drops from 2 to 1 player and the room stays closed; Cat's leave
  // empties it and removes it. Ann has to hear both steps, in that order.
  bob.net().LeaveRoom();
  cat.net().LeaveRoom();
  settle();
  EXPECT_THAT(ann.take(), ElementsAre("list bob(1/4 closed)", "list bob(removed)"));
  EXPECT_THAT(bob.take(), Contains("joined lobby customLobby")) << "leaving a room goes back to the lobby";
}

// The steps build on each other: each failed create or join leaves the player outside any room,
// free for the next try, and the rooms made along the way decide what a random join can find.
TEST_P(BothBackends, JoiningByNameAndAtRandomKeepsTheRoomsRules) {
  NetPlayerUnderTest& ann = connected("ann");
  NetPlayerUnderTest& bob = connected("bob");
  NetPlayerUnderTest& cat = connected("cat");
  for (auto* p : {&ann, &bob, &cat}) p->net().JoinLobby("customLobby");
  settle();
  createRoom(ann, "two", RoomOptions{2, true, true, {}, {}});
  clearNotes();

  createRoom(bob, "two", RoomOptions{2, true, true, {}, {}});
  EXPECT_THAT(bob.take(), ElementsAre("create failed NameTaken"));
  joinRoom(bob, "nowhere");
  EXPECT_THAT(bob.take(), ElementsAre("join failed NotFound"));
  // Room "two" has 2 seats and holds Ann, so Bob's random join fills it. That sets up the Full and
  // NoMatch answers for Cat.
  bob.net().JoinRandomRoom();
  settle();
  EXPECT_THAT(bob.take(), Contains("joined room two"));
  cat.take();
  joinRoom(cat, "two");
  EXPECT_THAT(cat.take(), ElementsAre("join failed Full"));
  cat.net().JoinRandomRoom();
  settle();
  EXPECT_THAT(cat.take(), ElementsAre("random failed NoMatch")) << "a full room is never picked";

  // Made closed, and its creator gets in all the same. Cat leaves it again, so she is free for the
  // later joins.
  createRoom(cat, "", RoomOptions{4, false, true, {}, {}});
  const std::string assigned = cat.net().room()->name;
  EXPECT_FALSE(assigned.empty()) << "an empty name gets one from the server";
  cat.net().LeaveRoom();
  settle();
  NetPlayerUnderTest& dan = connected("dan");
  createRoom(dan, "shut", RoomOptions{4, false, true, {}, {}});
  NetPlayerUnderTest& eve = connected("eve");
  joinRoom(eve, "shut");
  EXPECT_THAT(eve.take(), ElementsAre("join failed Closed"));
  // Eve is free to host because her join of "shut" failed.
  createRoom(eve, "quiet", RoomOptions{4, true, false, {}, {}});
  cat.take();
  // Three rooms exist now and each is ruled out for its own reason: "two" is full, "shut" is
  // closed and "quiet" is unlisted.
  cat.net().JoinRandomRoom();
  settle();
  EXPECT_THAT(cat.take(), ElementsAre("random failed NoMatch")) << "closed and unlisted rooms are not picked";
  joinRoom(cat, "quiet");
  EXPECT_THAT(cat.take(), Contains("joined room quiet")) << "an unlisted room is joined by its name";
}

TEST_P(BothBackends, APrivateRoomTakesOnlyItsOwnNameAndPasswordPair) {
  NetPlayerUnderTest& host = connected("host");
  // Open but unlisted, so a guest has to know the name as well as the password.
  RoomOptions priv{4, true, false, {}, {}};
  priv.password = "c";
  createRoom(host, "ab", priv);
  ASSERT_TRUE(host.net().inRoom());

  struct Attempt {
    const char* name;
    const char* password;
    bool getsIn;
  };
  // The first two pairs join up to "abc", just as the right pair "ab" and "c" does, so a service
  // that compared name and password glued together would let them in. The others try no password
  // and the wrong case.
  for (const Attempt& a : {Attempt{"a", "bc", false}, Attempt{"abc", "", false}, Attempt{"ab", "", false},
                           Attempt{"ab", "C", false}, Attempt{"ab", "c", true}}) {
    // A fresh player for each try, so no earlier failure or membership affects the answer.
    NetPlayerUnderTest& guest = connected(std::string("guest-") + a.name + "-" + a.password);
    joinRoom(guest, a.name, a.password);
    EXPECT_EQ(guest.net().inRoom(), a.getsIn) << a.name << " + " << a.password;
    if (!a.getsIn) {
      // A wrong password gets the same answer as a name that does not exist, so a guest cannot
      // learn from it that the room is there.
      EXPECT_THAT(guest.take(), ElementsAre("join failed NotFound"));
    }
  }
  NetPlayerUnderTest& lucky = connected("lucky");
  // The private room is the one room there is, and it has free seats, so NoMatch means that it was
  // passed over.
  lucky.net().JoinRandomRoom();
  settle();
  EXPECT_THAT(lucky.take(), ElementsAre("random failed NoMatch"));
}

TEST_P(BothBackends, PropertiesOfRoomsAndPlayersReachEveryone) {
  NetPlayerUnderTest& ann = connected("ann");
  NetPlayerUnderTest& bob = connected("bob");
  createRoom(ann, "props", RoomOptions{4, true, true, {{"LN", std::string("level_2")}, {"ID", 1}, {"NAD", true}}, {}});
  // Set and settled before Bob joins, so he can know the skin just from the state a joiner is
  // given.
  ann.net().SetLocalPlayerProperties({{"Skin", 3}});
  settle();
  joinRoom(bob, "props");
  const NetRoom& seen = *bob.net().room();
  EXPECT_EQ(PropertyAs<std::string>(seen.properties, "LN"), "level_2");
  EXPECT_EQ(PropertyAs<std::int32_t>(seen.properties, "ID"), 1);
  EXPECT_EQ(PropertyAs<bool>(seen.properties, "NAD"), true);
  // Actor numbers go by order of entry: Ann, who made the room, is 1 and Bob is 2.
  EXPECT_EQ(PropertyAs<std::int32_t>(bob.net().FindPlayer(1)->properties, "Skin"), 3)
      << "a joiner sees what was set before it came";
  clearNotes();

  bob.net().SetLocalPlayerProperties({{"Skin", 5}, {"Pos", glm::vec3(1, 2, 3)}});
  settle();
  // One note for each key, with Pos before Skin although Skin was written first.
  EXPECT_THAT(ann.take(), ElementsAre("property bob Pos", "property bob Skin"));
  EXPECT_THAT(bob.take(), ElementsAre("property bob Pos", "property bob Skin")) << "the setter hears it too";
  EXPECT_EQ(PropertyAs<glm::vec3>(ann.net().FindPlayer(2)->properties, "Pos"), glm::vec3(1, 2, 3));
  EXPECT_EQ(ann.net().FindPlayer(2)->nickname, "bob");
}

TEST_P(BothBackends, EventsReachOthersAllOrTheMasterStampedWithServerTime) {
  NetPlayerUnderTest& ann = connected("ann");
  NetPlayerUnderTest& bob = connected("bob");
  NetPlayerUnderTest& cat = connected("cat");
  createRoom(ann, "ev");
  joinRoom(bob, "ev");
  joinRoom(cat, "ev");
  clearNotes();

  // Read before the first event, to compare with that event's stamp at the end.
  const double before = bob.net().serverTime();
  // The settle after each event fixes the order of arrival, so the exact lists below can be
  // compared. The expected receivers are Ann and Cat for Others, all three for All, Ann alone for
  // MasterClient, and Ann and Bob for Cat's event to Others.
  bob.net().RaiseEvent(101, true, {EventTarget::Others, true});
  settle();
  bob.net().RaiseEvent(44, std::int32_t{3}, {EventTarget::All, true});
  settle();
  bob.net().RaiseEvent(21, std::vector<std::int32_t>{1, 3}, {EventTarget::MasterClient, true});
  settle();
  cat.net().RaiseEvent(30, glm::quat(0.5f, 0.5f, 0.5f, 0.5f), {EventTarget::Others, false});
  settle();
  EXPECT_THAT(ann.take(), ElementsAre("event 101 from bob", "event 44 from bob", "event 21 from bob", "event 30 from cat"));
  EXPECT_THAT(bob.take(), ElementsAre("event 44 from bob", "event 30 from cat"));
  EXPECT_THAT(cat.take(), ElementsAre("event 101 from bob", "event 44 from bob"));

  // Taking the notes leaves this list in place: it holds the four events themselves, in the order
  // of Ann's notes, so values and stamps can be checked by index.
  const auto& got = ann.notes->events;
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(ValueAs<bool>(got[0].value), true);
  EXPECT_EQ(ValueAs<std::int32_t>(got[1].value), 3);
  EXPECT_EQ(ValueAs<std::vector<std::int32_t>>(got[2].value), (std::vector<std::int32_t>{1, 3}));
  EXPECT_EQ(ValueAs<glm::quat>(got[3].value), glm::quat(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(got[1].senderActor, 2);
  // Equal stamps are allowed, since two events may fall on the same tick of the clock; a later
  // event may not carry an earlier time.
  for (std::size_t i = 1; i < got.size(); ++i) EXPECT_GE(got[i].serverTime, got[i - 1].serverTime);
  EXPECT_NEAR(got[0].serverTime, before, 1.0) << "the stamp is the server's clock, which the client tracks";
}

TEST_P(BothBackends, TheLowestActorTakesOverBeforeAnyoneHearsTheMasterLeave) {
  NetPlayerUnderTest& ann = connected("ann");
  NetPlayerUnderTest& bob = connected("bob");
  NetPlayerUnderTest& cat = connected("cat");
  createRoom(ann, "m");
  joinRoom(bob, "m");
  joinRoom(cat, "m");
  // A scene load under way on everyone does not change who takes over.
  ann.net().LoadScene("CubeworthPlays");
  clearNotes();
  // Actors 2 and 3 remain, so Bob, who is 2, becomes master.
  ann.net().LeaveRoom();
  settle();
  EXPECT_THAT(bob.take(), ::testing::IsSupersetOf({"master bob", "left ann (I am master)"}));
  EXPECT_THAT(cat.take(), ::testing::IsSupersetOf({"master bob", "left ann"}));
  EXPECT_TRUE(bob.net().isMasterClient());
  EXPECT_EQ(cat.net().room()->masterActor, 2);
  // The scene belongs to the room and stays after the master who loaded it has gone.
  EXPECT_EQ(cat.net().room()->scene, "CubeworthPlays");
}

TEST_P(BothBackends, LateJoinersGetTheSceneAndTheObjectsAndObjectsGoWithTheirOwner) {
  NetPlayerUnderTest& ann = connected("ann");
  NetPlayerUnderTest& bob = connected("bob");
  createRoom(ann, "objs");
  joinRoom(bob, "objs");
  ann.net().LoadScene("CubeworthPlays");
  settle();
  const auto annsRunner = ann.net().CreateObject("Player", glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0), false);
  const auto bobsRunner = bob.net().CreateObject("Player", glm::vec3(4, 5, 6), glm::quat(1, 0, 0, 0), false);
  ASSERT_TRUE(annsRunner && bobsRunner);
  // Two players create at the same time of play, so ids must differ across owners; both are used
  // below to look up objects in Cat's view.
  EXPECT_NE(annsRunner->viewId, bobsRunner->viewId);
  settle();
  // Moves Ann's object to (7, 8, 9) before Cat joins. Cat's copy is still expected at (1, 2, 3),
  // the place where it was created: a joiner gets the creation data, not the last state.
  ann.net().SendState(annsRunner->viewId, {glm::vec3(7, 8, 9), 2});
  settle();
  clearNotes();

  NetPlayerUnderTest& cat = connected("cat");
  joinRoom(cat, "objs");
  // The order is part of the rule: the scene comes before the objects that stand in it.
  EXPECT_THAT(cat.take(), ElementsAre("joined room objs", "scene CubeworthPlays", "object Player", "object Player"));
  const NetObject* copy = cat.net().FindObject(annsRunner->viewId);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ownerActor, 1);
  EXPECT_EQ(copy->position, glm::vec3(1, 2, 3));

  bob.net().LeaveRoom();
  settle();
  EXPECT_EQ(cat.net().FindObject(bobsRunner->viewId), nullptr) << "an object goes when its owner leaves";
  EXPECT_NE(cat.net().FindObject(annsRunner->viewId), nullptr);
  // Contains, because Bob's leave gives Cat other notes as well.
  EXPECT_THAT(cat.take(), Contains("object gone Player"));
}

TEST_P(BothBackends, TheMasterCanCloseAnotherPlayersConnection) {
  NetPlayerUnderTest& ann = connected("ann");
  NetPlayerUnderTest& bob = connected("bob");
  createRoom(ann, "k");
  joinRoom(bob, "k");
  clearNotes();
  // Bob is not the master, so this must do nothing. It comes first, while both are still in the
  // room, and the exact lists at the end show that it left no note with either of them.
  bob.net().KickPlayer(1);
  settle();
  EXPECT_TRUE(ann.net().isConnectedAndReady()) << "only the master may kick";
  // Bob is actor 2. His connection is closed, not just his place in the room, so he hears "left
  // room" and then the disconnect with its reason.
  ann.net().KickPlayer(2);
  ASSERT_TRUE(waitFor([&] { return !bob.net().isConnectedAndReady(); }));
  settle();
  EXPECT_THAT(bob.take(), ElementsAre("left room", "disconnected Kicked: kicked by the master client"));
  EXPECT_THAT(ann.take(), ElementsAre("left bob (I am master)"));
}

// Runs each test above once per backend, so a test here may rely just on behaviour that the server
// and the twin share.
INSTANTIATE_TEST_SUITE_P(Backends, BothBackends, ::testing::Values(Backend::Server, Backend::Twin), BackendName);

}  // namespace
}  // namespace cw::test

/*
 * Covers what players in a room hear from each other through the hub: properties, events, kicks,
 * lost connections and the return to a lobby. A request made on one player's net() shows its
 * effects only after frames() has run the engines. Each player's listener writes short notes in
 * the order it was called, and take() hands them over and empties the list, so a comparison covers
 * what came since the last take() or clearNotes(). Requests that have no failure answer are
 * checked through the log instead.
 */
#include "platform/log.hpp"
#include "room_fixture.hpp"

namespace cw::test {
namespace {

// Ann (master, actor 1), Bob (2) and Cat (3) in room "r".
class ThreeInARoom : public RoomTest {
 protected:
  // The three players are connected by the member initializers below, which run before SetUp.
  // Actor numbers follow the order of entry, so changing the order of these calls would break the
  // tests that name actors 2 and 3. The notes are cleared so that each test starts from an empty
  // list.
  void SetUp() override {
    createRoom(ann, "r", RoomOptions{4, true, true, {}, {}});
    joinRoom(bob, "r");
    joinRoom(cat, "r");
    clearNotes();
  }
  Player& ann = connected("Ann");
  Player& bob = connected("Bob");
  Player& cat = connected("Cat");
};

TEST_F(ThreeInARoom, PlayerPropertiesReachEveryoneTheSetterAndLaterJoinersIncluded) {
  bob.net().SetLocalPlayerProperties({{"Skin", 3}});
  EXPECT_EQ(bob.net().localPlayer()->properties.count("Skin"), 0u) << "not before the server's answer";
  frames();
  for (Player* p : {&ann, &bob, &cat}) {
    // The whole list is compared, so the change must be told exactly once to each player, the
    // setter among them.
    EXPECT_EQ(p->take(), (Notes{"property Bob Skin"})) << p->nickname;
    EXPECT_EQ(PropertyAs<std::int32_t>(p->net().FindPlayer(2)->properties, "Skin"), 3) << p->nickname;
  }
  Player& dan = connected("Dan");
  joinRoom(dan, "r");
  EXPECT_EQ(PropertyAs<std::int32_t>(dan.net().FindPlayer(2)->properties, "Skin"), 3);
  EXPECT_EQ(dan.net().room()->players.size(), 4u);
}

TEST_F(ThreeInARoom, RoomPropertiesAndStateAreTheMastersToChange) {
  LogCapture log;
  // Ann's requests come after Bob's and would win in any case. The log line is therefore what
  // shows that Bob's were dropped and not merely overwritten.
  bob.net().SetRoomProperties({{"LN", std::string("x")}});
  bob.net().SetRoomOpen(false);
  ann.net().SetRoomProperties({{"LN", std::string("level_2")}});
  ann.net().SetRoomOpen(false);
  frames();
  EXPECT_TRUE(log.contains("LocalRoomHub: SetRoomProperties ignored, only the master client may"));
  EXPECT_EQ(PropertyAs<std::string>(cat.net().room()->properties, "LN"), "level_2");
  EXPECT_FALSE(cat.net().room()->isOpen);
}

// One row of the targeting table. Bob sends unless fromMaster is set, which makes Ann the sender.
struct TargetCase {
  const char* name;
  EventTarget target;
  bool fromMaster;
  // Who hears it: Ann, Bob, Cat.
  bool heard[3];
};

class EventTargets : public ThreeInARoom, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(EventTargets, EventsReachTheirTargetsWithSenderAndServerTime) {
  const TargetCase& c = GetParam();
  Player& sender = c.fromMaster ? ann : bob;
  // The time is set before the event is raised and is exact in binary, so the stamp can be
  // compared with plain equality.
  clock = 250.5;
  sender.net().RaiseEvent(44, 3, EventOptions{c.target, true});
  frames();
  // The order must match the heard array of TargetCase, which is indexed by the same i.
  Player* players[] = {&ann, &bob, &cat};
  for (int i = 0; i < 3; ++i) {
    const Notes expected = c.heard[i] ? Notes{"event 44 from " + sender.nickname} : Notes{};
    EXPECT_EQ(players[i]->take(), expected) << players[i]->nickname;
    // A player who heard nothing has no last event, and calling back() on an empty vector is
    // undefined.
    if (!c.heard[i]) continue;
    EXPECT_EQ(players[i]->notes.events.back().serverTime, 250.5);
    EXPECT_EQ(players[i]->notes.events.back().senderActor, sender.net().localActor());
  }
}

// Others leaves out the sender, so with Bob sending only Ann and Cat hear it. All includes the
// sender. MasterClient reaches Ann alone, even when she sent the event herself.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventTargets,
    ::testing::Values(TargetCase{"Others", EventTarget::Others, false, {true, false, true}},
                      TargetCase{"All", EventTarget::All, false, {true, true, true}},
                      TargetCase{"MasterFromOther", EventTarget::MasterClient, false, {true, false, false}},
                      TargetCase{"MasterFromMaster", EventTarget::MasterClient, true, {true, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ThreeInARoom, EventValuesArriveWithTheirTypesAndOrder) {
  // Holds one value of each kind, plus an empty array, which must arrive as an array of no
  // elements. The index is added to 20 to make the event code, so the eight values travel as codes
  // 20 to 27 and a swap in the order would show.
  const std::vector<NetValue> sent{true,
                                   std::int32_t{-7},
                                   2.5f,
                                   std::string("attack"),
                                   glm::vec3(1.0f, 2.0f, 3.0f),
                                   glm::quat(0.5f, 0.5f, 0.5f, 0.5f),
                                   std::vector<std::int32_t>{2, 3},
                                   std::vector<std::int32_t>{}};
  for (std::size_t i = 0; i < sent.size(); ++i)
    ann.net().RaiseEvent(static_cast<std::uint8_t>(20 + i), sent[i]);
  frames();
  // The size is asserted, not just expected, because the loop below indexes Bob's events up to the
  // number sent.
  ASSERT_EQ(bob.notes.events.size(), sent.size());
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(bob.notes.events[i].code, 20 + i);
    EXPECT_EQ(bob.notes.events[i].value, sent[i]) << "value " << i;
  }
}

TEST_F(ThreeInARoom, UnreliableEventsMayBeLostReliableOnesNever) {
  // From here the hub loses what was sent with the second EventOptions field false. Event 1 goes
  // that way and event 2 does not, so Bob's only note is for event 2.
  hub.SetDropUnreliable(true);
  ann.net().RaiseEvent(1, true, EventOptions{EventTarget::Others, false});
  ann.net().RaiseEvent(2, true, EventOptions{EventTarget::Others, true});
  frames();
  EXPECT_EQ(bob.take(), (Notes{"event 2 from Ann"}));
}

TEST_F(ThreeInARoom, MasterKicksAPlayerWhoseSettingsAllowIt) {
  // The last setting is the permission to be kicked, and Dan turns it off. He enters fourth and so
  // becomes actor 4.
  Player& dan = connected("Dan", ConnectSettings{"", "", true, false});
  joinRoom(dan, "r");
  clearNotes();
  // Three attempts, of which only the last may work: Bob is not the master, Dan does not allow
  // kicks, and only then does the master kick Cat. Bob and Dan hear of a single leave.
  bob.net().KickPlayer(3);
  ann.net().KickPlayer(4);
  ann.net().KickPlayer(3);
  frames();
  EXPECT_EQ(cat.take(), (Notes{"left room", "disconnected Kicked: kicked by the master client"}));
  EXPECT_FALSE(cat.net().inRoom());
  EXPECT_EQ(bob.take(), (Notes{"left Cat"})) << "only the master's kick counts, and Dan does not allow one";
  EXPECT_EQ(dan.take(), (Notes{"left Cat"}));
}

TEST_F(ThreeInARoom, ALostOrVanishedClientLeavesTheRoomForTheOthers) {
  hub.DropConnection(cat.client.service.clientId(), "cable pulled");
  frames();
  // Leaving the room is told before the disconnect, the same order as after a kick or a requested
  // disconnect.
  EXPECT_EQ(cat.take(), (Notes{"left room", "disconnected ConnectionLost: cable pulled"}));
  EXPECT_EQ(cat.net().state(), ConnectionState::Disconnected);
  EXPECT_EQ(bob.take(), (Notes{"left Cat"}));

  remove(ann);  // the engine shuts down without a word
  frames();
  // Cat is already gone, so Bob is the only one left to take over. The new master is announced
  // first, which is why Bob already counts as master when he hears that Ann left.
  EXPECT_EQ(bob.take(), (Notes{"master Bob", "left Ann (I am master)"}));

  cat.net().Connect({"Cat", "1"});
  frames();
  EXPECT_EQ(cat.take(), (Notes{"connected"})) << "a dropped client can connect again";
}

TEST_F(ThreeInARoom, DisconnectingOnRequestSaysSo) {
  bob.net().Disconnect();
  frames();
  // A requested disconnect carries only its reason, without the extra text that follows the colon
  // for a kick or a lost connection.
  EXPECT_EQ(bob.take(), (Notes{"left room", "disconnected ClientRequest"}));
  EXPECT_EQ(ann.take(), (Notes{"left Bob (I am master)"}));
}

TEST_F(RoomTest, LeavingARoomReturnsToTheLobbyItWasEnteredFrom) {
  Player& ann = connected("Ann");
  Player& bob = connected("Bob");
  // Ann enters a lobby before she creates her room and Bob does not. That difference decides where
  // each of them lands after leaving.
  ann.net().JoinLobby("customLobby");
  frames();
  createRoom(bob, "other");
  createRoom(ann, "mine");
  EXPECT_FALSE(ann.net().lobby().has_value()) << "a player in a room is in no lobby";
  clearNotes();
  ann.net().LeaveRoom();
  frames();
  // The list is empty: Ann's own room went away with her as its last player, and Bob's belongs to
  // another lobby.
  EXPECT_EQ(ann.take(), (Notes{"left room", "joined lobby customLobby", "list"}))
      << "Bob's room is in the default lobby";
  EXPECT_EQ(ann.net().lobby(), "customLobby");
  bob.net().LeaveRoom();
  frames();
  EXPECT_EQ(bob.take(), (Notes{"left room"}));
  EXPECT_FALSE(bob.net().lobby().has_value());
}

TEST_F(RoomTest, RequestsOutOfPlaceAreDroppedOrRefused) {
  LogCapture log;
  Player& ann = add("Ann");
  // Both calls are made before Connect. CreateRoom has a failure answer and reports NotReady to
  // the caller, while RaiseEvent has none and leaves only a log line.
  ann.net().CreateRoom("r", {});
  ann.net().RaiseEvent(1, true);
  frames();
  EXPECT_EQ(ann.take(), (Notes{"create failed NotReady"}));
  EXPECT_TRUE(log.contains("LocalRoomHub: RaiseEvent ignored, not connected"));
  ann.net().Connect({"Ann", "1"});
  frames();
  createRoom(ann, "r");
  // The same split inside a room: JoinLobby is only logged, whereas JoinRandomRoom answers with a
  // failure note.
  ann.net().JoinLobby("customLobby");
  ann.net().JoinRandomRoom({});
  frames();
  EXPECT_EQ(ann.take(), (Notes{"connected", "joined room r", "random failed AlreadyInRoom"}));
  EXPECT_TRUE(log.contains("LocalRoomHub: JoinLobby ignored, in a room"));
}

}  // namespace
}  // namespace cw::test

/*
 * Plays whole races between headless clients in one process and checks what each player's screen,
 * controller and event counter show. A test adds clients, calls startRace, waits with raceRunning
 * or until, then acts on one client through a script, a field or FinishSequence. It lets frames
 * pass so the hub can carry the change across, and reads the result on the others. The hub's clock
 * moves only when a test adds to it, so finishes without a step between them share one time. The
 * rejoin tests cut a client off at the hub, then bring it back or give its place up.
 */
#include <set>

#include "game/finish_sequence.hpp"
#include "game/finish_screen_button.hpp"
#include "game/finish_seams.hpp"
#include "game/interstitial_offer.hpp"
#include "game/level_run.hpp"
#include "game/pause_menu.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/physics/character_controller.hpp"
#include "platform/render/camera_component.hpp"
#include "race_fixture.hpp"

namespace cw::test {
namespace {


// Adds nothing to RaceTest; it only gives these tests a suite name of their own.
class RaceFlowTest : public RaceTest {};



TEST_F(RaceFlowTest, TheCountdownReachesEveryoneAndNobodyMovesBeforeTheStart) {
  RaceClient& a = add("Ann");
  RaceClient& b = add("Bob", 1);
  RaceClient& c = add("Cy", 2);
  std::vector<RaceClient*> all{&a, &b, &c};
  // The scripts go in before startRace, so W is already down in the first frame a character
  // exists.
  for (RaceClient* r : all) r->runner.SetScript(ScriptedInput([](int) { return InputFrame{}.Hold(Key::W); }));
  // Cy's machine is slow to load the level: the others wait for him.
  startRace("level_1", 0, &c);
  // Each character holds W throughout; until message 0 none of them moves.
  std::vector<glm::vec3> before(3);
  // The condition runs before each frame. It first notes where every blocked character stands, and
  // only then judges them, because anyMayMove is known only after all clients have been looked at.
  const bool started = until([&] {
    bool anyMayMove = false;
    for (std::size_t i = 0; i < all.size(); ++i) {
      // No position can be read before every client has its character, so the wait simply goes on.
      if (!all[i]->fpc()) return false;
      anyMayMove = anyMayMove || all[i]->fpc()->resolution;
      if (!all[i]->fpc()->resolution) before[i] = all[i]->character()->transform().position();
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i]->fpc()->resolution) continue;
      // This can fail only in a frame where one client may already move and another may not: the
      // blocked one must still be within 0.01 of its spawn point. Height is left out, so settling
      // onto the ground does not count as moving.
      EXPECT_FALSE(anyMayMove && glm::length(glm::vec2(before[i].x - all[i]->world()->spawnPosition.x,
                                                         before[i].z - all[i]->world()->spawnPosition.z)) > 0.01f)
          << all[i]->nickname << " moved before the start";
    }
    for (RaceClient* r : all) {
      if (!r->fpc()->resolution) return false;
    }
    return true;
  });
  ASSERT_TRUE(started);
  // One second of running carries each character past the 1.0 checked below and gives the panel
  // time to close.
  frames(60);
  const Texts expected{"Wait for All Players", "3", "2", "1", "Start!", "closed"};
  for (RaceClient* r : all) {
    // Cy's panel opens when everyone is in, in the frame the countdown reaches him.
    const Texts forCy(expected.begin() + 1, expected.end());
    EXPECT_EQ(shown(*r), r == &c ? forCy : expected) << r->nickname;
    const glm::vec3 spawn = r->world()->spawnPosition;
    const glm::vec3 now = r->character()->transform().position();
    EXPECT_GT(glm::length(glm::vec2(now.x - spawn.x, now.z - spawn.z)), 1.0f) << r->nickname << " runs once the race is on";
  }
  // One event per change of the message, not one per frame of the countdown.
  EXPECT_EQ(b.events.count(RaceEvents::TIMER_MESSAGE), 5);
  // Five equals the number of panel changes after the waiting text: "3", "2", "1", "Start!" and
  // the closing.
  EXPECT_EQ(c.events.count(RaceEvents::TIMER_MESSAGE), 5);
}

TEST_F(RaceFlowTest, EveryoneSeesTheOthersWithTheirSkinsWhereTheyRun) {
  RaceClient& a = add("Ann", 0);
  RaceClient& b = add("Bob", 2);
  startRace();
  ASSERT_TRUE(raceRunning());
  b.runner.SetScript(ScriptedInput([](int) { return InputFrame{}.Hold(Key::W); }));
  // Two seconds of running let Bob's samples reach Ann, so her copy is in its running state when
  // it is read.
  frames(120);
  PlayerSync* bOnA = a.copyOf(b.actor());
  ASSERT_NE(bOnA, nullptr);
  EXPECT_FALSE(bOnA->isMine());
  // The copy wears Bob's skin, and only that one.
  ASSERT_NE(bOnA->body, nullptr);
  EXPECT_TRUE(bOnA->body->activeSelf());
  for (int i = 0; i < bOnA->body->childCount(); ++i) {
    // The children of body are the skins in index order, so with Bob's skin 2 only child 2 may be
    // active.
    EXPECT_EQ(bOnA->body->GetChild(i)->activeSelf(), i == 2) << "skin " << i;
  }
  // Its camera is off: only the local character looks.
  auto* copyFpc = bOnA->gameObject()->GetComponent<FirstPersonController>();
  ASSERT_NE(copyFpc, nullptr);
  ASSERT_NE(copyFpc->m_Camera, nullptr);
  EXPECT_FALSE(copyFpc->m_Camera->gameObject()->activeSelf());
  EXPECT_EQ(copyFpc->currentState, AnimationStates::PLAYER_RUN) << "the copy runs as Bob runs";
  // The copy is a character in Ann's engine too, so the lookup by name must not return it in place
  // of her own.
  EXPECT_EQ(a.engine().Find("Player"), a.character()) << "arrows aim at Ann's own character";

  // Bob stops; his copy on Ann's screen comes to rest where he is, with its collision back on.
  b.runner.SetScript(ScriptedInput([](int) { return InputFrame{}; }));
  // A copy glides towards the last sample it heard, so it needs time after Bob has stopped before
  // the two positions can be compared.
  frames(90);
  const glm::vec3 real = b.character()->transform().position();
  const glm::vec3 seen = bOnA->transform().position();
  EXPECT_LT(glm::length(real - seen), 0.05f);
  EXPECT_TRUE(bOnA->gameObject()->GetComponent<CharacterController>()->enabled());
  EXPECT_EQ(copyFpc->currentState, AnimationStates::PLAYER_IDLE);

  // Far from where Bob is, the copy glides there at speedMove with its collision off.
  b.character()->transform().SetPosition(real + glm::vec3(8, 0, 0));
  // Waits at most ten frames for the sample with the new place: lastPosition changes when it
  // arrives, while the copy itself is still on its way.
  ASSERT_TRUE(until([&] { return bOnA->lastPosition != seen; }, 10));
  const glm::vec3 from = bOnA->transform().position();
  frames(1);
  EXPECT_FALSE(bOnA->gameObject()->GetComponent<CharacterController>()->enabled());
  // One frame is 1/60 s, so the step is speedMove / 60; a speedMove of 6 would give 0.1. The start
  // was read after the sample came in, so exactly one frame of gliding is measured.
  EXPECT_NEAR(glm::length(bOnA->transform().position() - from), bOnA->speedMove / 60.0f, 1e-3f);
}

TEST_F(RaceFlowTest, ADeathPutsThePlayerAtItsCheckpointOnEveryScreen) {
  RaceClient& a = add("Ann");
  RaceClient& b = add("Bob");
  startRace();
  ASSERT_TRUE(raceRunning());
  // The checkpoint is away from both the spawn point and the place Bob is moved to, so arriving
  // there can only come from the death.
  const glm::vec3 checkpoint = b.world()->spawnPosition + glm::vec3(6, 0, 4);
  b.world()->checkPointSpawn = checkpoint;
  // Bob wanders off, his sample with the checkpoint goes out, then he dies.
  b.character()->transform().SetPosition(b.world()->spawnPosition + glm::vec3(-8, 0, -8));
  frames(10);
  PlayerSync* bOnA = a.copyOf(b.actor());
  ASSERT_NE(bOnA, nullptr);
  EXPECT_EQ(bOnA->checkPointSpawn, checkpoint);
  // Only Bob's record is emptied, so the zero expected of him below covers just this death.
  b.events.codes.clear();
  // The flag is only set here; the frames that follow notice it, move Bob and tell Ann.
  b.fpc()->hisDead = true;
  frames(2);
  EXPECT_EQ(b.character()->transform().position(), checkpoint);
  EXPECT_EQ(bOnA->transform().position(), checkpoint) << "event 42 puts the copy at the checkpoint at once";
  EXPECT_EQ(a.events.count(RaceEvents::PLAYER_DEATH), 1);
  EXPECT_EQ(b.events.count(RaceEvents::PLAYER_DEATH), 0) << "the dying player does not hear its own death";

  // Without a checkpoint a copy goes back to the level's spawn point.
  b.world()->checkPointSpawn = glm::vec3(0.0f);
  frames(10);
  b.fpc()->hisDead = true;
  frames(2);
  EXPECT_EQ(bOnA->transform().position(), a.world()->spawnPosition);
}

TEST_F(RaceFlowTest, TwoFinishesInOneFrameListAlikeOnEveryClient) {
  RaceClient& a = add("Ann");
  RaceClient& b = add("Bob", 1);
  RaceClient& c = add("Cy", 2);
  startRace();
  ASSERT_TRUE(raceRunning());
  // Cy and Bob cross the line in the same frame; Cy's game runs first.
  for (RaceClient* r : {&c, &b}) {
    // Nothing moves the clock between the two calls, so both finishes happen at 100.0. Cy
    // announces first, yet Bob is expected on top: the order of a tie must not depend on who was
    // heard first.
    FinishSequence::Run(r->engine(), {r->fpc()->finishScreen, r->fpc()->addingCash});
  }
  frames(3);
  const Texts expected{"# 1 Bob", "# 2 Cy"};
  for (RaceClient* r : {&b, &c}) EXPECT_EQ(r->placingRows(), expected) << r->nickname;
  EXPECT_EQ(placingOf(a), (Texts{"Bob", "Cy"})) << "Ann's window is not open yet; her controller lists the same";
  // A second pass over the line announces nothing new.
  FinishSequence::Run(b.engine(), {b.fpc()->finishScreen, nullptr});
  frames(2);
  // Ann has heard one finish from Bob and one from Cy; a third would mean that Bob's second pass
  // was sent out.
  EXPECT_EQ(a.events.count(RaceEvents::PLAYER_FINISH), 2);

  // Only the master's window offers the restart and the next level.
  clock += 4.0;
  // Ann finishes at 104.0 against 100.0 for the other two, so she is third without a tie.
  FinishSequence::Run(a.engine(), {a.fpc()->finishScreen, nullptr});
  frames(2);
  EXPECT_TRUE(a.finishScreen()->restartButton->activeSelf());
  EXPECT_TRUE(a.finishScreen()->nextLevelButton->activeSelf());
  // Bob's window has been open since his own finish, so a hidden button here is a decision and not
  // a window that was never shown.
  EXPECT_FALSE(b.finishScreen()->restartButton->activeSelf());
  EXPECT_FALSE(b.finishScreen()->nextLevelButton->activeSelf());
  for (RaceClient* r : {&a, &b, &c}) {
    EXPECT_EQ(r->placingRows(), (Texts{"# 1 Bob", "# 2 Cy", "# 3 Ann"})) << r->nickname;
  }
}

TEST_F(RaceFlowTest, EveryFinishWindowShowsItsOwnTimeAndWhetherItWasTimed) {
  RaceClient& a = add("Ann");
  RaceClient& b = add("Bob", 1);
  RaceClient& c = add("Cy", 2);
  startRace();
  ASSERT_TRUE(raceRunning());
  // One row per player: whether it goes back to a checkpoint during the run, and the note its
  // finish window must then show.
  struct Case {
    RaceClient* who;
    bool backToCheckpoint;
    const char* note;
  };
  // Ann is the master; the others' windows show neither coins nor the master's buttons.
  const std::vector<Case> cases{{&a, true, "Not timed"}, {&b, false, ""}, {&c, true, "Not timed"}};
  frames(30);
  for (const Case& k : cases) {
    if (!k.backToCheckpoint) continue;
    auto* pause = k.who->engine().FindObjectOfType<PauseMenu>();
    ASSERT_NE(pause, nullptr);
    // Going back is done through the pause menu, with one frame between opening it and choosing,
    // as a player would.
    pause->Pause();
    frames(1);
    pause->BackToCheckpoint();
  }
  frames(30);
  for (const Case& k : cases) FinishSequence::Run(k.who->engine(), {k.who->fpc()->finishScreen, nullptr});
  frames(2);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.who->nickname);
    auto* time = FindUiComponent<TextLabel>(k.who->fpc()->finishScreen, FinishWindowPaths::Time);
    auto* note = FindUiComponent<TextLabel>(k.who->fpc()->finishScreen, FinishWindowPaths::TimeNote);
    ASSERT_TRUE(time && note);
    const LevelRun* run = LevelRun::Instance(k.who->engine());
    ASSERT_NE(run, nullptr);
    // The run lasts 30 frames, one for each of the two players who go back, and 30 more: 62 frames
    // or 1.03 s, which the tolerance of 0.1 covers.
    EXPECT_NEAR(run->elapsed(), 1.0, 0.1) << "the clock ran from the start";
    EXPECT_EQ(time->text, "Time " + FormatRunTime(run->elapsed())) << "the player's own clock, master or not";
    EXPECT_EQ(note->text, k.note);
  }
}

TEST_F(RaceFlowTest, TheMasterRestartsAndEveryClientRebuildsAndCountsDownAgain) {
  RaceClient& a = add("Ann");
  RaceClient& b = add("Bob");
  startRace();
  ASSERT_TRUE(raceRunning());
  for (RaceClient* r : {&a, &b}) FinishSequence::Run(r->engine(), {r->fpc()->finishScreen, nullptr});
  frames(3);
  // Makes sure the list is filled before the restart, so that finding it empty afterwards proves
  // something.
  ASSERT_EQ(b.placingRows().size(), 2u);
  // The old addresses are kept only for comparison and must not be read through, since the restart
  // replaces the world data.
  const auto* oldWorldA = a.world()->worldData.get();
  const auto* oldWorldB = b.world()->worldData.get();
  a.events.codes.clear();
  b.events.codes.clear();

  // Without this the texts of the first countdown would stand in front of those of the second.
  panels.clear();
  a.engine().singletons().Get<MatchFlow>()->SendRestartGame();
  frames(1);
  for (RaceClient* r : {&a, &b}) {
    EXPECT_TRUE(r->panelShown()) << r->nickname;
    EXPECT_TRUE(r->placingRows().empty());
    EXPECT_FALSE(r->fpc()->resolution) << "nobody runs before the new countdown";
    EXPECT_FALSE(r->fpc()->finishScreen->activeSelf());
  }
  EXPECT_NE(a.world()->worldData.get(), oldWorldA);
  EXPECT_NE(b.world()->worldData.get(), oldWorldB);
  // The check above saw resolution off on both clients, so this waits for the new start and cannot
  // pass on the old one.
  EXPECT_TRUE(raceRunning());
  // Two clients send one event each, so a count of one means that each hears the other's and not
  // its own.
  EXPECT_EQ(a.events.count(RaceEvents::PLAYER_RESTART), 1) << "each client sends one event 43";
  EXPECT_EQ(b.events.count(RaceEvents::PLAYER_RESTART), 1);
  frames(5);
  for (RaceClient* r : {&a, &b}) {
    EXPECT_EQ(shown(*r), (Texts{"Wait for All Players", "3", "2", "1", "Start!", "closed"})) << r->nickname;
  }
}

TEST_F(RaceFlowTest, NextLevelMovesEveryoneOnAndTheLastLevelHasNone) {
  RaceClient& a = add("Ann");
  RaceClient& b = add("Bob");
  startRace();
  ASSERT_TRUE(raceRunning());
  // startRace began at index 0, so the next level is entry 1; its name is taken before the command
  // changes anything.
  const std::string second = a.gm()->levelsNames.at(1);
  a.engine().singletons().Get<MatchFlow>()->SendNewLevel();
  frames(2);
  for (RaceClient* r : {&a, &b}) {
    EXPECT_EQ(r->gm()->ID, 1) << r->nickname;
    EXPECT_EQ(r->world()->worldData->worldName, second);
  }
  EXPECT_TRUE(raceRunning());

  // On the last built-in level the master's window offers no next level, and the command does nothing.
  const int last = static_cast<int>(a.gm()->levelsNames.size()) - 1;
  // Both IDs are set by hand instead of racing through the levels between. The world stays the
  // second level; with a list of five, last would be 4.
  a.gm()->ID = last;
  b.gm()->ID = last;
  FinishSequence::Run(a.engine(), {a.fpc()->finishScreen, nullptr});
  frames(1);
  EXPECT_TRUE(a.finishScreen()->restartButton->activeSelf());
  EXPECT_FALSE(a.finishScreen()->nextLevelButton->activeSelf());
  a.engine().singletons().Get<MatchFlow>()->SendNewLevel();
  frames(2);
  // Had the command worked, ID would now be one past the end of levelsNames.
  EXPECT_EQ(a.gm()->ID, last);
  EXPECT_EQ(b.gm()->ID, last);
}

TEST_F(RaceFlowTest, TheRaceStartsWhenTheMasterLeavesDuringTheCountdown) {
  RaceClient& a = add("Ann");
  RaceClient& b = add("Bob");
  RaceClient& c = add("Cy");
  startRace();
  ASSERT_TRUE(until([&] { return b.panelText() == "2"; }));
  // Emptied while the panel reads "2", so the record begins with "2" again; a countdown begun anew
  // would show up as a second "3".
  panels.clear();
  a.net().LeaveRoom();
  // This destroys Ann's client, so a must not be used from here on. She leaves the room first,
  // while her service still exists.
  remove(a);
  ASSERT_TRUE(raceRunning()) << "the new master carries the countdown on";
  frames(2);
  EXPECT_TRUE(b.net().isMasterClient());
  for (RaceClient* r : {&b, &c}) {
    EXPECT_EQ(shown(*r), (Texts{"2", "1", "Start!", "closed"})) << r->nickname << ": it goes on, not from the start";
    EXPECT_EQ(r->control()->players.size(), 2u);
  }
}

TEST_F(RaceFlowTest, TheNewMasterGetsTheMastersButtonsInAnOpenFinishWindow) {
  RaceClient& a = add("Ann");
  RaceClient& b = add("Bob");
  startRace();
  ASSERT_TRUE(raceRunning());
  // Bob opens his window while Ann is still master, so the buttons have to appear in a window that
  // is already on screen.
  FinishSequence::Run(b.engine(), {b.fpc()->finishScreen, nullptr});
  frames(1);
  EXPECT_FALSE(b.finishScreen()->restartButton->activeSelf());
  a.net().LeaveRoom();
  remove(a);
  frames(2);
  EXPECT_TRUE(b.finishScreen()->restartButton->activeSelf()) << "Bob can restart the race for those left";
  EXPECT_TRUE(b.finishScreen()->nextLevelButton->activeSelf());
}

TEST_F(RaceFlowTest, APlayerWhoLeavesBeforeItsCharacterCameDoesNotHoldTheRaceUp) {
  RaceClient& a = add("Ann");
  RaceClient& b = add("Bob");
  RaceClient& c = add("Cy");
  frames();
  // Cy's game does not follow the master into the race and then leaves.
  c.net().Disconnect();
  frames();
  // The constructor connected Cy with his nickname and "1" alone. He goes offline first and
  // connects again with two more fields set; startRace then still joins him to the room.
  c.net().Connect({"Cy", "1", false, true});
  startRace();
  // Two characters in a room of three: Ann's and Bob's are there, Cy's never comes.
  ASSERT_TRUE(until([&] { return a.control() && a.control()->players.size() == 2; }));
  // Five seconds of game time give a start without Cy ample room to show itself.
  frames(300);
  EXPECT_FALSE(a.fpc()->resolution) << "the master waits for Cy";
  EXPECT_FALSE(b.fpc()->resolution);
  c.net().LeaveRoom();
  remove(c);
  EXPECT_TRUE(raceRunning()) << "Cy left: the master counts the players again";
}

TEST_F(RaceFlowTest, NoLevelBuildOfARaceOffersAnInterstitialOverTheSharedCountdown) {
  struct CountedOffer : InterstitialOffer {
    void ShowInst() override { ++offers; }
    int offers = 0;
  };
  RaceClient& a = add("Ann");
  RaceClient& b = add("Bob");
  CountedOffer offerA, offerB;
  // Set before startRace, so that the build of the first level is counted as well.
  a.engine().singletons().Set<InterstitialOffer>(&offerA);
  b.engine().singletons().Set<InterstitialOffer>(&offerB);
  startRace();
  ASSERT_TRUE(raceRunning());
  a.engine().singletons().Get<MatchFlow>()->SendRestartGame();
  ASSERT_TRUE(raceRunning());
  a.engine().singletons().Get<MatchFlow>()->SendNewLevel();
  ASSERT_TRUE(raceRunning());
  EXPECT_EQ(b.world()->worldData->worldName, a.gm()->levelsNames.at(1));
  EXPECT_EQ(offerA.offers, 0) << "the first level, the restart and the next level";
  EXPECT_EQ(offerB.offers, 0);
  // The engines live in the fixture and outlast these two locals, so the pointers are taken back
  // before the test returns.
  a.engine().singletons().Clear<InterstitialOffer>(&offerA);
  b.engine().singletons().Clear<InterstitialOffer>(&offerB);
}

TEST_F(RaceFlowTest, TheMainMenuButtonLeavesTheRoomAndTheOthersRaceOn) {
  RaceClient& a = add("Ann");
  RaceClient& b = add("Bob");
  startRace();
  ASSERT_TRUE(raceRunning());
  FinishSequence::Run(b.engine(), {b.fpc()->finishScreen, nullptr});
  frames(1);
  // The button's handler is called directly on Bob's open window, with no click simulated.
  auto* buttons = b.fpc()->finishScreen->GetComponent<FinishScreenButton>();
  ASSERT_NE(buttons, nullptr);
  buttons->MeinMenuMP();
  frames(3);
  EXPECT_FALSE(b.net().inRoom());
  EXPECT_FALSE(b.gm()->online);
  EXPECT_TRUE(b.gm()->loadName.empty()) << "the level choice of the room is cleared";
  EXPECT_EQ(a.control()->players.size(), 1u);
  // Bob joined second, so his actor number was 2; it is written out because he has left the room
  // by now.
  EXPECT_EQ(a.control()->FindPlayer(2), nullptr);
  EXPECT_TRUE(a.fpc()->resolution);
}

TEST_F(RaceFlowTest, EventsForUnknownOrImpersonatedPlayersAreIgnored) {
  RaceClient& a = add("Ann");
  RaceClient& b = add("Bob");
  startRace();
  ASSERT_TRUE(raceRunning());
  // The place of Bob's copy is kept, since a death accepted by mistake would move a character to
  // its spawn point or checkpoint.
  const glm::vec3 before = a.copyOf(b.actor())->transform().position();
  // Four events to drop: a finish for an actor who is not in the race, a death Bob reports for
  // Ann, a restart from a client who is not master, and a finish whose payload is text instead of
  // a number.
  b.net().RaiseEvent(RaceEvents::PLAYER_FINISH, std::int32_t{99});
  b.net().RaiseEvent(RaceEvents::PLAYER_DEATH, std::int32_t{a.actor()});
  b.net().RaiseEvent(RaceEvents::RESTART_GAME, true);
  b.net().RaiseEvent(RaceEvents::PLAYER_FINISH, std::string("Bob"));
  frames(2);
  EXPECT_TRUE(a.control()->playersFinished.empty());
  EXPECT_TRUE(a.fpc()->resolution) << "a restart from a player who is not the master is dropped";
  EXPECT_EQ(a.copyOf(b.actor())->transform().position(), before);
}

TEST_F(RaceFlowTest, TheRaceRunsOverALossyLink) {
  // 100 ms each way and 5 % of the state samples lost, on every client's link.
  const Link bad{0.1, 0.05};
  RaceClient& a = add("Ann", 0, bad);
  RaceClient& b = add("Bob", 1, bad);
  RaceClient& c = add("Cy", 2, bad);
  // A message takes 0.1 s or 6 frames each way, so 60 frames between the steps let each one arrive
  // before the next.
  startRace("level_1", 0, nullptr, 60);
  ASSERT_TRUE(raceRunning());
  frames(30);
  for (RaceClient* r : {&a, &b, &c}) EXPECT_EQ(shown(*r), (Texts{"Wait for All Players", "3", "2", "1", "Start!", "closed"})) << r->nickname;

  b.runner.SetScript(ScriptedInput([](int) { return InputFrame{}.Hold(Key::W); }));
  frames(60);
  b.runner.SetScript(ScriptedInput([](int) { return InputFrame{}; }));
  frames(90);
  EXPECT_LT(glm::length(b.character()->transform().position() - a.copyOf(b.actor())->transform().position()), 0.05f)
      << "the copy comes to rest where Bob stopped";

  // A death shows at the checkpoint on the others' screens, a fifth of a second later.
  const glm::vec3 checkpoint = b.world()->spawnPosition + glm::vec3(3, 0, 3);
  b.world()->checkPointSpawn = checkpoint;
  // Bob to hub to Ann takes 0.2 s, or 12 frames; 20 leave a few for a lost sample to be followed
  // by another.
  frames(20);
  b.fpc()->hisDead = true;
  frames(20);
  EXPECT_EQ(a.copyOf(b.actor())->transform().position(), checkpoint);
  EXPECT_EQ(c.copyOf(b.actor())->transform().position(), checkpoint);

  // Cy and Bob finish in one frame: every client lists them alike.
  for (RaceClient* r : {&c, &b}) FinishSequence::Run(r->engine(), {r->fpc()->finishScreen, nullptr});
  // The finishes travel both ways before the lists can agree, and 30 frames are more than the 12
  // this takes.
  frames(30);
  for (RaceClient* r : {&b, &c}) EXPECT_EQ(r->placingRows(), (Texts{"# 1 Bob", "# 2 Cy"})) << r->nickname;
  EXPECT_EQ(placingOf(a), (Texts{"Bob", "Cy"}));
}

}  // namespace
}  // namespace cw::test

namespace cw::test {
namespace {

// Adds the hub's name for a client to the race fixture, so tests can cut a connection at the hub
// without the client leaving.
class RaceRejoinTest : public RaceTest {
 protected:
  // Suspend, Resume and Detach go by this id and not by the actor number in the room. It is filled
  // in only for clients that play on the hub.
  int clientId(RaceClient& c) { return c.hubId; }
};

TEST_F(RaceRejoinTest, APlayerWhoseConnectionDropsComesBackIntoTheRunningRace) {
  RaceClient& a = add("Ann");
  RaceClient& b = add("Bob", 1);
  RaceClient& c = add("Cy", 2);
  startRace();
  ASSERT_TRUE(raceRunning());
  // Kept from before the drop, to find Bob's copies while he is away and to check that he returns
  // under the same number.
  const int bob = b.actor();
  // Before the drop: Ann has finished, Bob took a checkpoint and died there.
  FinishSequence::Run(a.engine(), {a.fpc()->finishScreen, nullptr});
  const glm::vec3 checkpoint = b.world()->spawnPosition + glm::vec3(2, 0, 6);
  b.world()->checkPointSpawn = checkpoint;
  frames(10);
  b.fpc()->hisDead = true;
  frames(150);
  // The checkpoint must have reached Ann before the drop; otherwise finding it after the return
  // would not show that it was kept.
  ASSERT_EQ(a.copyOf(bob)->checkPointSpawn, checkpoint);

  b.runner.SetScript(ScriptedInput([](int) { return InputFrame{}.Hold(Key::W); }));
  frames(20);
  hub.Suspend(clientId(b));
  // Two frames let whatever was already on its way arrive, so the position read next is the last
  // one Ann hears of.
  frames(2);
  const glm::vec3 frozen = a.copyOf(bob)->transform().position();
  // Bob runs on while his connection is down; Ann's copy of him stands where he was last seen.
  // Cy finishes meanwhile.
  frames(20);
  clock += 1.0;
  // Cy finishes at 101.0, one second after Ann, so their order does not rest on a tie.
  FinishSequence::Run(c.engine(), {c.fpc()->finishScreen, nullptr});
  frames(20);
  b.runner.SetScript(ScriptedInput([](int) { return InputFrame{}; }));
  frames(10);
  EXPECT_EQ(a.copyOf(bob)->transform().position(), frozen);
  EXPECT_EQ(a.net().room()->players.size(), 3u) << "Bob keeps his place";
  // Cy's finish was announced while Bob was cut off, so his list still holds only what he heard
  // before.
  EXPECT_EQ(placingOf(b), Texts{"Ann"});

  hub.Resume(clientId(b));
  // One second for Bob to return, catch up on what he missed, and for Ann's copy to glide to him.
  frames(60);
  EXPECT_EQ(b.actor(), bob);
  ASSERT_NE(a.copyOf(bob), nullptr) << "Ann's race still holds Bob";
  EXPECT_LT(glm::length(a.copyOf(bob)->transform().position() - b.character()->transform().position()), 0.05f)
      << "Ann sees Bob again where he really is";
  EXPECT_EQ(a.copyOf(bob)->checkPointSpawn, checkpoint) << "his checkpoint is the one he took before the drop";
  EXPECT_EQ(placingOf(b), (Texts{"Ann", "Cy"})) << "Bob's race kept Ann's finish and heard Cy's of the time away";
  EXPECT_TRUE(b.fpc()->resolution) << "and he races on";

  clock += 1.0;
  // The finish times are now 100.0, 101.0 and 102.0, which gives Ann, Cy, Bob on every client.
  FinishSequence::Run(b.engine(), {b.fpc()->finishScreen, nullptr});
  frames(3);
  for (RaceClient* r : {&a, &b, &c}) {
    EXPECT_EQ(placingOf(*r), (Texts{"Ann", "Cy", "Bob"})) << r->nickname;
  }
  EXPECT_EQ(b.placingRows(), (Texts{"# 1 Ann", "# 2 Cy", "# 3 Bob"}));
}

TEST_F(RaceRejoinTest, APlaceGivenUpLeavesTheRace) {
  RaceClient& a = add("Ann");
  RaceClient& b = add("Bob");
  startRace();
  ASSERT_TRUE(raceRunning());
  // Suspending alone keeps Bob's place in the room; it is the Detach below that frees it and
  // lowers both counts to one.
  hub.Suspend(clientId(b));
  frames(2);
  // The server gives the place up when the window has passed.
  hub.Detach(clientId(b));
  frames(2);
  EXPECT_EQ(a.net().room()->players.size(), 1u);
  EXPECT_EQ(a.control()->players.size(), 1u) << "Ann's race forgets Bob";
  // Ann's own run must go on when the other player is dropped from the race.
  EXPECT_TRUE(a.fpc()->resolution);
}

}  // namespace
}  // namespace cw::test

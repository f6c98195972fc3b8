// Where the players' characters meet: everyone starts on the same spot, and a finished player
// stands in the finish the others still have to reach.
#include "characters/first_person_controller.hpp"
#include "platform/physics/character_controller.hpp"
#include "race_fixture.hpp"

namespace cw::test {
namespace {

class RaceContactTest : public RaceTest {
 protected:
  static float across(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
  static bool collides(PlayerSync* copy) { return copy->gameObject()->GetComponent<CharacterController>()->enabled(); }
  // Puts the client's character at p facing +z (the way level 1 runs to its finish).
  static void place(RaceClient& c, glm::vec3 p) {
    c.character()->transform().SetPosition(p);
    c.character()->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
  static InputFrame forward() { return InputFrame{}.Hold(Key::W); }
};

TEST_F(RaceContactTest, PlayersOnTheSharedSpawnPassThroughEachOtherUntilApartAndThenBump) {
  RaceClient& a = add("Ann");
  RaceClient& b = add("Bob", 1);
  startRace();
  ASSERT_TRUE(raceRunning());
  // Nobody touches the keys: nobody may be shoved off the start terrace by the other's copy.
  frames(90);
  PlayerSync* bOnA = a.copyOf(b.actor());
  PlayerSync* aOnB = b.copyOf(a.actor());
  ASSERT_TRUE(bOnA && aOnB);
  for (RaceClient* r : {&a, &b}) {
    EXPECT_LT(across(r->character()->transform().position(), r->world()->spawnPosition), 0.01f) << r->nickname;
  }
  EXPECT_FALSE(collides(bOnA)) << "a copy standing inside Ann waits";
  EXPECT_FALSE(collides(aOnB));

  // Bob walks off to the side; once clear of Ann, each copy collides again.
  b.runner.SetScript(ScriptedInput([](int) { return InputFrame{}.Hold(Key::D); }));
  frames(30);
  b.runner.SetScript(ScriptedInput([](int) { return InputFrame{}; }));
  frames(30);
  const glm::vec3 bob = b.character()->transform().position();
  ASSERT_GT(across(bob, a.character()->transform().position()), 1.5f);
  EXPECT_TRUE(collides(bOnA));
  EXPECT_TRUE(collides(aOnB));
  EXPECT_LT(across(a.character()->transform().position(), a.world()->spawnPosition), 0.01f) << "Ann stayed put";

  // Ann walks sideways into Bob's copy and is stopped by it.
  a.runner.SetScript(ScriptedInput([](int) { return InputFrame{}.Hold(Key::D); }));
  frames(60);
  a.runner.SetScript(ScriptedInput([](int) { return InputFrame{}; }));
  frames(10);
  const auto* mover = a.character()->GetComponent<CharacterController>();
  EXPECT_GE(across(a.character()->transform().position(), bOnA->transform().position()), 2.0f * mover->radius - 0.02f)
      << "players still bump";
  EXPECT_LT(across(bOnA->transform().position(), bob), 0.05f) << "and Bob's copy stays where Bob is";
}

TEST_F(RaceContactTest, APlayerWhoFinishedDoesNotBlockTheFinishForTheNext) {
  RaceClient& a = add("Ann");
  RaceClient& b = add("Bob", 1);
  startRace();
  ASSERT_TRUE(raceRunning());
  GameObject* trigger = a.engine().Find("Finish") ? a.engine().Find("Finish")->FindChild("Trigger") : nullptr;
  ASSERT_NE(trigger, nullptr);
  const glm::vec3 flag = trigger->transform().position();
  // Level 1's finish terrace is one block above the start terrace.
  const float standY = a.world()->spawnPosition.y + 1.05f;
  // Ann finishes just inside the trigger's front edge and stops there.
  place(a, {flag.x, standY, flag.z - 1.0f});
  ASSERT_TRUE(until([&] { return a.fpc()->finished && b.control()->finished(a.actor()); }, 60));
  PlayerSync* aOnB = b.copyOf(a.actor());
  ASSERT_NE(aOnB, nullptr);
  // Her copy on Bob's screen glides there and comes to rest.
  ASSERT_TRUE(until([&] { return across(aOnB->transform().position(), {flag.x, 0, flag.z - 1.0f}) < 0.05f; }, 600));

  // Bob comes straight up behind her and walks on into the finish.
  place(b, {flag.x, standY, flag.z - 3.5f});
  b.runner.SetScript(ScriptedInput([](int) { return forward(); }));
  EXPECT_TRUE(until([&] { return b.fpc()->finished; }, 180)) << "Bob stuck at " << b.character()->transform().position().z
                                                             << ", Ann's copy at " << aOnB->transform().position().z;
  frames(3);
  EXPECT_EQ(placingOf(a), (Texts{"Ann", "Bob"}));

  // A restart of the race brings the copies back into play.
  a.engine().singletons().Get<MatchFlow>()->SendRestartGame();
  ASSERT_TRUE(raceRunning());
  frames(10);
  b.runner.SetScript(ScriptedInput([](int) { return InputFrame{}.Hold(Key::D); }));
  frames(30);
  b.runner.SetScript(ScriptedInput([](int) { return InputFrame{}; }));
  frames(30);
  EXPECT_TRUE(collides(aOnB)) << "nobody has finished the new run";
}

}  // namespace
}  // namespace cw::test

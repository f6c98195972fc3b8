/*
 * Checks race rules in small pieces: which countdown message a time gives, which animation a set
 * of inputs gives, what a player's state stream carries, and what the countdown panel and a finish
 * row show. The first two tests call static functions and need no engine. The others use the
 * StreamTest fixture, which gives a test its own engine and temporary folder. Its stream tests
 * either write samples from a PlayerSync or feed values to one acting as a remote copy, so the
 * order of values in the stream is the contract between both sides.
 */
#include <gtest/gtest.h>

#include "game/finish_list_slot.hpp"
#include "game/race_character.hpp"
#include "game/start_game_panel.hpp"
#include "platform/engine.hpp"
#include "platform/ui/text_label.hpp"
#include "race/game_controll.hpp"
#include "race/player_sync.hpp"
#include "support/stub_race_character.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

TEST(CountdownTest, MessagesFollowTheRemainingTimeWithStrictBounds) {
  struct Case {
    float t;
    std::optional<int> message;
  };
  const Case cases[] = {{4.5f, std::nullopt}, {4.0f, std::nullopt}, {3.99f, 4}, {3.0f, std::nullopt}, {2.5f, 3},
                        {2.0f, std::nullopt}, {1.5f, 2},            {1.0f, std::nullopt}, {0.5f, 1},
                        {0.0f, std::nullopt}, {-0.1f, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(GameControll::CountdownMessage(c.t), c.message) << "t = " << c.t;
}

TEST(AnimationIdTest, TheTableOfInputsToAnimations) {
  struct Case {
    const char* what;
    AnimationInputs in;
    int current;
    int expected;
  };
  AnimationInputs ground;
  // Only the ground rows set this flag. The two rows about being in the air start from a plain
  // AnimationInputs{}, so they rely on the flag being false by default.
  ground.previouslyGrounded = true;
  // The inputs are taken by value, so a row changes its own copy and `ground` stays the same for
  // the next row.
  auto with = [](AnimationInputs in, auto change) {
    change(in);
    return in;
  };
  // The `current` column matters where the old animation could win. In the air without a jump
  // SPRINT stays SPRINT, while on the ground the inputs decide, so no input turns 1 into IDLE.
  const Case cases[] = {
      {"respawning is idle whatever else", with(ground, [](auto& i) { i.respawn = true; i.jumping = true; i.vertical = 1; }), 3,
       AnimationIds::IDLE},
      {"walking forward runs", with(ground, [](auto& i) { i.vertical = 1; }), 0, AnimationIds::RUN},
      {"running forward sprints", with(ground, [](auto& i) { i.vertical = 1; i.walking = false; }), 0, AnimationIds::SPRINT},
      {"Dush sprints without forward input", with(ground, [](auto& i) { i.dush = true; }), 0, AnimationIds::SPRINT},
      {"pure sideways runs", with(ground, [](auto& i) { i.horizontal = -1; }), 0, AnimationIds::RUN},
      {"backward runs back", with(ground, [](auto& i) { i.vertical = -0.5f; }), 0, AnimationIds::RUN_BACK},
      {"no input is idle", ground, 1, AnimationIds::IDLE},
      {"jumping on the ground shows the jump", with(ground, [](auto& i) { i.vertical = 1; i.jumping = true; }), 0,
       AnimationIds::JUMP},
      {"in the air the animation stays", AnimationInputs{}, AnimationIds::SPRINT, AnimationIds::SPRINT},
      {"in the air a jump shows", with(AnimationInputs{}, [](auto& i) { i.jumping = true; }), 1, AnimationIds::JUMP},
  };
  for (const Case& c : cases) EXPECT_EQ(PlayerSync::ChooseAnimation(c.current, c.in), c.expected) << c.what;
}

using StubCharacter = test::StubRaceCharacter;

class StreamTest : public ::testing::Test {
 protected:
  // Builds a game object with a network view and a PlayerSync joined to it. The character is held
  // by pointer, so the test's stub must outlive the calls made on the returned component.
  PlayerSync* sync(StubCharacter& character) {
    GameObject* o = engine.CreateObject("Copy");
    auto* view = o->AddComponent<NetworkView>();
    auto* s = o->AddComponent<PlayerSync>();
    s->replicaView = view;
    s->personController = &character;
    return s;
  }
  test::TempDir dir;
  // The engine is declared after `dir` because its configuration reads dir.path(), and members are
  // built in order of declaration. They are destroyed in reverse, so the engine is gone before its
  // folder is.
  Engine engine{EngineConfig{dir.path(), dir.path() / "assets"}};
};

// A round trip: the owner writes a sample, a second PlayerSync reads the same values, and the copy
// must end up with the owner's state.
TEST_F(StreamTest, ElevenValuesCarryTheStateAndTenKeepTheCheckpoint) {
  StubCharacter ownerCharacter;
  ownerCharacter.state = {glm::vec3(1, 2, 3), true, false, false, true, true, true};
  PlayerSync* owner = sync(ownerCharacter);
  owner->animationID = AnimationIds::SPRINT;
  owner->checkPointSpawn = glm::vec3(4, 9, 9);
  owner->transform().SetPosition(glm::vec3(20, 52, 30));
  StateStream out = StateStream::ForWriting();
  owner->OnSerializeState(out);
  std::vector<NetValue> values = out.TakeValues();
  // A fatal check, because the code below removes the last value and writes to index 8.
  ASSERT_EQ(values.size(), 11u);

  StubCharacter copyCharacter;
  PlayerSync* copy = sync(copyCharacter);
  StateStream in = StateStream::ForReading(values, 1.0);
  copy->OnSerializeState(in);
  EXPECT_EQ(copy->lastMoveDir, glm::vec3(1, 2, 3));
  EXPECT_EQ(copy->lastPosition, glm::vec3(20, 52, 30));
  EXPECT_EQ(copy->animationID, AnimationIds::SPRINT);
  EXPECT_EQ(copy->checkPointSpawn, glm::vec3(4, 9, 9));
  EXPECT_TRUE(copyCharacter.state.respawn);
  EXPECT_FALSE(copyCharacter.state.walking);
  EXPECT_TRUE(copyCharacter.state.jumping);
  EXPECT_TRUE(copyCharacter.state.ready);

  // A stream of ten values (an older sender) moves everything else and keeps the checkpoint.
  values.pop_back();
  // Index 8 is the position and the removed last value was the checkpoint. A new position shows
  // that the shorter stream was really read and not refused as a whole.
  values[8] = glm::vec3(5, 6, 7);
  StateStream ten = StateStream::ForReading(values, 2.0);
  copy->OnSerializeState(ten);
  EXPECT_EQ(copy->lastPosition, glm::vec3(5, 6, 7));
  EXPECT_EQ(copy->checkPointSpawn, glm::vec3(4, 9, 9));
}

// The checkpoint is the optional eleventh value, so the count of values tells whether a sample
// carried it. A change restarts the pattern: without the one at sample 10, the repeat after 0, 1,
// 2 would have come at 22. Instead it comes at 12 + 20 = 32 and then 52.
TEST_F(StreamTest, TheCheckpointRidesAfterEachChangeAndOnceASecond) {
  StubCharacter character;
  PlayerSync* owner = sync(character);
  owner->checkPointSpawn = glm::vec3(4, 9, 9);
  std::vector<int> withCheckpoint;
  for (int sample = 0; sample < 60; ++sample) {
    // The change is made before sample 10 is written, so that sample already carries the new
    // checkpoint.
    if (sample == 10) owner->checkPointSpawn = glm::vec3(8, 9, 9);
    StateStream out = StateStream::ForWriting();
    owner->OnSerializeState(out);
    ASSERT_TRUE(out.count() == 10 || out.count() == 11) << sample;
    if (out.count() == 11) withCheckpoint.push_back(sample);
  }
  // Three in a row after the first and after the change, then one every twenty (a second).
  EXPECT_EQ(withCheckpoint, (std::vector<int>{0, 1, 2, 10, 11, 12, 32, 52}));
}

// Values are judged one at a time: a bad one does not stop the good ones around it from being
// read.
TEST_F(StreamTest, BadValuesKeepWhatWasThere) {
  StubCharacter copyCharacter;
  PlayerSync* copy = sync(copyCharacter);
  // A start value other than zero lets the test tell a position that was kept from one that was
  // reset.
  copy->lastPosition = glm::vec3(1, 1, 1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Index 0 should be the move direction but holds a string, index 2 has the right type but an
  // unknown code, and index 8 is a position with a NaN in it.
  std::vector<NetValue> values = {std::string("junk"), glm::quat(1, 0, 0, 0), std::int32_t{77}, true, false, true,
                                  false, true, glm::vec3(nan, 0, 0), true, glm::vec3(0, 0, 0)};
  StateStream in = StateStream::ForReading(values, 1.0);
  copy->OnSerializeState(in);
  EXPECT_EQ(copy->lastPosition, glm::vec3(1, 1, 1)) << "a position that is not a number is dropped";
  EXPECT_EQ(copy->lastMoveDir, glm::vec3(0.0f)) << "a value of the wrong type is skipped";
  EXPECT_EQ(copy->animationID, AnimationIds::IDLE) << "an animation code outside the table plays idle";
}

// The text runs one behind the message: 4 shows "3", 2 shows "1" and 1 shows "Start!". With the
// bounds tested above, the "3" therefore appears just under four seconds before the end.
TEST_F(StreamTest, CountdownPanelShowsEachStepOnceAndStartsOverAfterClosing) {
  GameObject* o = engine.CreateObject("Panel");
  auto* label = engine.CreateObject("Text", o)->AddComponent<TextLabel>();
  auto* panel = o->AddComponent<StartGamePanel>();
  panel->timerText = label;
  panel->OpenWindow();
  EXPECT_EQ(label->text, "Wait for All Players");
  EXPECT_EQ(label->color, panel->_waitColor);
  struct Step {
    int message;
    const char* text;
    glm::vec4 color;
  };
  for (const Step& s : {Step{4, "3", panel->_numbersColor}, Step{3, "2", panel->_numbersColor},
                        Step{2, "1", panel->_numbersColor}, Step{1, "Start!", panel->_startColor}}) {
    panel->SetTimer(s.message);
    EXPECT_EQ(label->text, s.text);
    EXPECT_EQ(label->color, s.color);
  }
  // Writing over the label makes a later write by SetTimer visible. Without it, a repeat that set
  // "Start!" again would look the same as one that did nothing.
  label->text = "changed elsewhere";
  panel->SetTimer(1);
  EXPECT_EQ(label->text, "changed elsewhere") << "a repeat changes nothing";
  panel->SetTimer(7);
  EXPECT_EQ(label->text, "changed elsewhere") << "an unknown message changes nothing";
  panel->CloseWindow();
  EXPECT_FALSE(o->activeSelf());
  // Closing puts messageID at 10, which none of the four steps uses, so message 4 counts as new
  // when the panel is used again.
  EXPECT_EQ(panel->messageID, 10);
  panel->SetTimer(4);
  EXPECT_EQ(label->text, "3") << "a new countdown starts again from 3";
}

// SetPlace takes a place counted from zero and shows it plus one: 0 becomes "# 1" in gold and 9
// becomes "# 10" in the normal colour.
TEST_F(StreamTest, PlacesHaveMedalColoursAndCountFromOne) {
  GameObject* o = engine.CreateObject("Row");
  auto* place = engine.CreateObject("Place", o)->AddComponent<TextLabel>();
  auto* slot = o->AddComponent<FinishListSlot>();
  slot->placeText = place;
  struct Case {
    int place;
    const char* text;
    glm::vec4 color;
  };
  for (const Case& c : {Case{0, "# 1", slot->goldColor}, Case{1, "# 2", slot->silverColor},
                        Case{2, "# 3", slot->bronzeColor}, Case{9, "# 10", slot->normalColor}}) {
    slot->SetPlace(c.place);
    EXPECT_EQ(place->text, c.text);
    EXPECT_EQ(place->color, c.color);
  }
  EXPECT_EQ(slot->normalColor, glm::vec4(1.0f));
}

}  // namespace
}  // namespace cw

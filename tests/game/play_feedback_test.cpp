/*
 * Covers what the player hears and sees when landing, dying and taking a checkpoint. The first
 * test calls the landing volume function directly; the others run the whole play scene headless.
 * Their fixture loads a flat level, lets the start freeze pass and empties the audio device's
 * record, so counts start at zero. Each test then causes one event, steps frames with empty input,
 * and compares the recorded clip starts with the state of the flash, the message or the flags.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/scenes.hpp"
#include "characters/first_person_controller.hpp"
#include "game/checkpoint_flag.hpp"
#include "game/feedback_tuning.hpp"
#include "game/game_manager.hpp"
#include "game/play_feedback.hpp"
#include "game/scene_names.hpp"
#include "game/scenery_templates.hpp"
#include "platform/audio/null_audio_device.hpp"
#include "platform/headless_runner.hpp"
#include "platform/physics/character_controller.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/ui/ui_image.hpp"
#include "support/temp_dir.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

// Past the quiet fall the volume rises in a straight line from the minimum to 1. For 6.625 the
// share is (6.625 - 1.25) / (12 - 1.25) = 0.5, so the volume is 0.2 + 0.5 * 0.8 = 0.6.
TEST(LandingVolumeTest, SilentForAStepThenLouderWithTheFall) {
  FeedbackTuning tuning;
  tuning.landingQuietFall = 1.25f;
  tuning.landingLoudFall = 12.0f;
  tuning.landingMinVolume = 0.2f;
  struct Case {
    float fall;
    float volume;
  };
  // The pair 1.25 and 1.2501 pins the edge: the quiet fall itself is still silent, and the least
  // bit more jumps straight to the minimum volume. Negative falls are silent, and falls past the
  // loud one stay at 1.
  for (const Case& c : {Case{-3.0f, 0.0f}, Case{0.0f, 0.0f}, Case{1.0f, 0.0f}, Case{1.25f, 0.0f},
                        Case{1.2501f, 0.2f}, Case{6.625f, 0.6f}, Case{12.0f, 1.0f}, Case{40.0f, 1.0f}}) {
    EXPECT_NEAR(LandingVolume(c.fall, tuning), c.volume, 1e-3f) << "fall " << c.fall;
  }
  // A damaged file whose loud fall is no further than the quiet one: full volume past a step.
  tuning.landingLoudFall = 1.0f;
  // A fall of 1.0 reaches the loud limit but not the quiet one of 1.25, and the quiet one decides.
  EXPECT_EQ(LandingVolume(1.0f, tuning), 0.0f);
  EXPECT_EQ(LandingVolume(2.0f, tuning), 1.0f);
}

// The play scene on a fresh flat level (the character stands at y 33) with the start freeze over.
class PlayFeedbackTest : public testing::Test {
 protected:
  void SetUp() override {
    runner = std::make_unique<HeadlessRunner>(EngineConfig{dir.path(), DefaultAssetDirectory()});
    RegisterTemplates(runner->engine());
    RegisterScenes(runner->engine());
    ASSERT_TRUE(runner->LoadScene(SceneNames::Play));
    // The level name has to be set before the two frames below run; the world and its player are
    // looked up only after them.
    GameManager* gm = GameManager::Instance(runner->engine());
    gm->loadName = "flat";
    gm->loadCreative = true;
    runner->RunFrames(2);
    world = World::Instance(runner->engine());
    ASSERT_TRUE(world && world->player);
    fpc = world->player->GetComponent<FirstPersonController>();
    mover = world->player->GetComponent<CharacterController>();
    ASSERT_TRUE(fpc && mover);
    feedback = fpc->feedback;
    ASSERT_NE(feedback, nullptr) << "the play character has no feedback";
    // The top face of the highest terrain block, one above its index.
    ground = static_cast<float>(world->biome.terrainHeight) + 1.0f;
    dropFrom(1.0f);
    run(100);  // the start freeze
    audio = dynamic_cast<NullAudioDevice*>(&Audio(runner->engine()));
    ASSERT_NE(audio, nullptr);
    // Drops whatever sounded during the setup, including the landing from the drop above, so that
    // each test counts only its own clips.
    audio->clear();
  }

  // Puts the character's feet `height` above the ground, falling.
  void dropFrom(float height) {
    // The controller is off while the transform is written and takes over again from the new
    // place. The position is the capsule's centre, so half its height is added to bring the feet
    // to the wanted level.
    mover->SetEnabled(false);
    world->player->transform().SetPosition({25.5f, ground + mover->height / 2.0f + height, 25.5f});
    mover->SetEnabled(true);
  }

  // Replaces the script with empty input each time, so the character moves only by falling or by
  // what the test does to it. At 0.02 s a frame, 50 frames are one second.
  void run(int frames) {
    runner->SetScript(ScriptedInput([](int) { return InputFrame{}; }));
    runner->RunFrames(frames, 0.02f);
  }

  // How often a clip of that name started, and the volume of its last start (-1 when none).
  int played(const std::string& name, float* lastVolume = nullptr) const {
    int count = 0;
    float volume = -1.0f;
    for (const auto& p : audio->played()) {
      // Compares only the end of the clip's name, so a folder in front of it does not matter. The
      // size check comes first because the subtraction would wrap around for a clip shorter than
      // the name.
      if (p.clip.size() >= name.size() && p.clip.compare(p.clip.size() - name.size(), name.size(), name) == 0) {
        ++count;
        volume = p.volume;
      }
    }
    if (lastVolume) *lastVolume = volume;
    return count;
  }

  // Declared before the runner so that the directory is destroyed after it. The raw pointers below
  // are looked up in the runner's engine and are good only while the runner lives.
  test::TempDir dir;
  std::unique_ptr<HeadlessRunner> runner;
  World* world = nullptr;
  FirstPersonController* fpc = nullptr;
  CharacterController* mover = nullptr;
  PlayFeedback* feedback = nullptr;
  NullAudioDevice* audio = nullptr;
  float ground = 0.0f;
};

TEST_F(PlayFeedbackTest, LandingSoundGrowsWithTheFallAndAStepIsSilent) {
  float volumes[3] = {};
  const float heights[3] = {0.9f, 3.0f, 15.0f};
  // The 0.9 drop is the step that must stay silent; the others must give exactly one thud, not one
  // for every grounded frame. The grounded check makes sure the fall ended within the 120 frames
  // (2.4 s) before sounds are counted.
  for (int i = 0; i < 3; ++i) {
    audio->clear();
    dropFrom(heights[i]);
    run(120);
    ASSERT_TRUE(mover->isGrounded()) << "from " << heights[i];
    const int thuds = played("land", &volumes[i]);
    EXPECT_EQ(thuds, i == 0 ? 0 : 1) << "from " << heights[i];
  }
  EXPECT_GT(volumes[1], 0.0f);
  EXPECT_GT(volumes[2], volumes[1]);
}

TEST_F(PlayFeedbackTest, DeathFlashesRedOnceWithItsSoundAndFades) {
  ASSERT_NE(feedback->flash, nullptr);
  EXPECT_FALSE(feedback->flash->gameObject()->activeSelf());
  // The flag is up for one frame only, with the character's centre at y 9, deep under the surface,
  // so the single death counted below comes from that frame.
  GameManager::Instance(runner->engine())->notAirDie = true;
  mover->SetEnabled(false);
  world->player->transform().SetPosition({25.5f, 9.0f, 25.5f});
  run(1);
  GameManager::Instance(runner->engine())->notAirDie = false;
  EXPECT_GT(feedback->flashAlpha(), 0.0f);
  EXPECT_TRUE(feedback->flash->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(feedback->flash->color.a, feedback->flashAlpha());
  EXPECT_GT(feedback->flash->color.r, feedback->flash->color.g);
  EXPECT_EQ(played("death"), 1);

  // The world has moved the character back; the respawn freeze is no second death.
  run(static_cast<int>(feedback->tuning.flashSeconds / 0.02f) + 2);
  // The fade has to end at exactly zero, and the image's object must then be switched off, not
  // left active with a clear colour.
  EXPECT_EQ(feedback->flashAlpha(), 0.0f);
  EXPECT_FALSE(feedback->flash->gameObject()->activeSelf());
  EXPECT_EQ(played("death"), 1);
}

TEST_F(PlayFeedbackTest, ANewCheckpointShowsTheMessageLightsItsFlagAndChimesOnce) {
  Engine& engine = runner->engine();
  GameObject* first = engine.Instantiate(kCheckpointTemplate, glm::vec3(40.5f, ground, 40.5f));
  GameObject* second = engine.Instantiate(kCheckpointTemplate, glm::vec3(60.5f, ground, 40.5f));
  ASSERT_TRUE(first && second);
  run(1);
  auto* firstFlag = first->GetComponent<CheckpointFlag>();
  auto* secondFlag = second->GetComponent<CheckpointFlag>();
  ASSERT_TRUE(firstFlag && secondFlag && firstFlag->flag);
  // Copied by value before anything is taken, so it still holds the unlit colour when the first
  // flag is compared with it again later.
  const glm::vec4 idle = firstFlag->flag->materials[0]->color;
  EXPECT_FALSE(firstFlag->taken());
  EXPECT_FALSE(feedback->messageShown());

  auto enter = [&](GameObject* checkpoint) {
    // Hands the trigger to the controller directly instead of walking the character in; the frame
    // after it lets the feedback and the flags react.
    fpc->OnTriggerEnter(checkpoint->FindChild("Trigger")->GetComponent<BoxCollider>());
    run(1);
  };
  enter(first);
  EXPECT_TRUE(firstFlag->taken());
  EXPECT_EQ(firstFlag->flag->materials[0]->color, firstFlag->takenColor);
  EXPECT_TRUE(feedback->messageShown());
  EXPECT_TRUE(feedback->message->activeSelf());
  EXPECT_EQ(played("checkpoint"), 1);

  // Standing in it again, as after a respawn there, is no news.
  enter(first);
  EXPECT_EQ(played("checkpoint"), 1);

  // Taking the second checkpoint must put the first flag back to its idle colour, so only the
  // latest one is lit.
  enter(second);
  EXPECT_TRUE(secondFlag->taken());
  EXPECT_FALSE(firstFlag->taken());
  EXPECT_EQ(firstFlag->flag->materials[0]->color, idle);
  EXPECT_EQ(played("checkpoint"), 2);

  // The cast rounds the number of frames down, and the two extra frames make up for that. A
  // message of 1.5 s, for instance, would get 75 + 2 frames.
  run(static_cast<int>(feedback->tuning.messageSeconds / 0.02f) + 2);
  EXPECT_FALSE(feedback->messageShown());
  EXPECT_FALSE(feedback->message->activeSelf());
}

}  // namespace
}  // namespace cw

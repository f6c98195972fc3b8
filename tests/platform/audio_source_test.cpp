/*
 * Checks how an audio source turns its clip, volume and one-shots into voices on the device. The
 * null device plays nothing aloud but keeps a record of what was started and at what volume, and
 * the tests read that record. Engine frames pass volume changes on to playing voices and let clips
 * run out.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio_source.hpp"
#include "platform/audio/null_audio_device.hpp"
#include "platform/engine_fixture.hpp"

namespace cw::test {
namespace {

std::shared_ptr<AudioClip> tone(const std::string& name, float seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sampleRate = 22050;
  // The clip is silent, since only its length matters: 0.1 s gives 2205 samples.
  clip->samples.assign(static_cast<std::size_t>(seconds * 22050), 0);
  return clip;
}

class AudioSourceTest : public EngineTest {
 protected:
  void SetUp() override {
    // The cast is unchecked, so the test engine's audio device has to be the null device.
    device = static_cast<NullAudioDevice*>(&Audio(engine));
    source = engine.CreateObject("Player")->AddComponent<AudioSource>();
  }
  NullAudioDevice* device = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlayRecordsTheClipAtTheSourceVolumeUntilItsLengthHasPassed) {
  source->clip = tone("land", 0.1f);
  source->volume = 0.5f;
  source->Play();
  ASSERT_EQ(device->played().size(), 1u);
  EXPECT_EQ(device->played()[0].clip, "land");
  EXPECT_FLOAT_EQ(device->played()[0].volume, 0.5f);
  EXPECT_FALSE(device->played()[0].oneShot);
  EXPECT_TRUE(source->isPlaying());
  // At 0.02 s a frame, four frames reach 0.08 s of the 0.1 s clip, and two more take it to 0.12 s.
  frames(4);
  EXPECT_TRUE(source->isPlaying());
  frames(2);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsLayerOverTheMainClipAndStopEndsThemAll) {
  source->clip = tone("jump", 1.0f);
  source->Play();
  source->PlayOneShot(tone("footstep_2", 1.0f));
  source->PlayOneShot(tone("footstep_3", 1.0f), 0.5f);
  ASSERT_EQ(device->played().size(), 3u);
  EXPECT_TRUE(device->played()[1].oneShot);
  EXPECT_FLOAT_EQ(device->played()[2].volume, 0.5f);
  EXPECT_TRUE(source->isPlaying()) << "a one-shot leaves the main clip alone";
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  // Voices are numbered from 1 in the order they start, while the played list counts from 0. A
  // volume of -1 marks a voice that has ended.
  EXPECT_EQ(device->volumeOf(2), -1.0f);
  EXPECT_EQ(device->volumeOf(3), -1.0f);
}

TEST_F(AudioSourceTest, ReplayRestartsTheMainClipOnANewVoice) {
  source->clip = tone("jump", 1.0f);
  source->Play();
  source->Play();
  EXPECT_EQ(device->played().size(), 2u);
  EXPECT_EQ(device->volumeOf(1), -1.0f) << "the first voice was stopped";
  EXPECT_EQ(device->volumeOf(2), 1.0f);
}

TEST_F(AudioSourceTest, VolumeChangesReachPlayingVoicesAndAreClamped) {
  source->clip = tone("jump", 1.0f);
  source->Play();
  source->PlayOneShot(tone("footstep_1", 1.0f), 0.5f);
  source->volume = 0.4f;
  // Voices pick up a new source volume on the next frame. A one-shot keeps its own scale, so the
  // second voice gets 0.4 * 0.5 = 0.2.
  frames(1);
  EXPECT_FLOAT_EQ(device->volumeOf(1), 0.4f);
  EXPECT_FLOAT_EQ(device->volumeOf(2), 0.2f);
  source->volume = 3.0f;
  frames(1);
  EXPECT_FLOAT_EQ(device->volumeOf(1), 1.0f);
  source->volume = -1.0f;
  // Play applies the clamp itself, so the recorded volume is already 0 with no frame in between.
  source->Play();
  EXPECT_FLOAT_EQ(device->played().back().volume, 0.0f);
}

TEST_F(AudioSourceTest, NothingPlaysWithoutAClipAndHidingTheObjectStopsItsSounds) {
  source->Play();
  // A null clip must start no voice, just as Play does while the source has no clip.
  source->PlayOneShot(nullptr);
  EXPECT_TRUE(device->played().empty());
  source->clip = tone("land", 1.0f);
  source->Play();
  source->gameObject()->SetActive(false);
  EXPECT_EQ(device->volumeOf(1), -1.0f);
}

}  // namespace
}  // namespace cw::test

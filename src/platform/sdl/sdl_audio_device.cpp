/*
 * Plays clips through SDL_mixer and hands out voice numbers that outlast the mixer's reusable
 * channels. Play converts a clip to the device's format on first use, caches the chunk under the
 * clip's address, starts it on a free channel and records the new voice there. Stop, IsPlaying and
 * SetVolume look the voice up again, so a number whose channel has since been reused does nothing.
 * InstallAudio puts a silent device in place when Open fails.
 */
#include "platform/sdl/sdl_audio_device.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/audio/null_audio_device.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace cw::sdl {
namespace {

constexpr int kOutputRate = 22050;
constexpr int kMixChannels = 16;
constexpr int kBufferFrames = 1024;

// Scales 0..1 to the mixer's 0..128 and rounds to nearest: 0.3 gives 38.4 + 0.5, cut to 38.
int mixVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open() {
  // Has to be asked before the init call below, which would make the answer true in every case.
  const bool alreadyUp = SDL_WasInit(SDL_INIT_AUDIO) != 0;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Write(std::string("Sound unavailable: ") + SDL_GetError());
    return nullptr;
  }
  if (Mix_OpenAudio(kOutputRate, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
    Log::Write(std::string("Sound unavailable: ") + Mix_GetError());
    // Shutting the subsystem down joins the driver's device-watch thread, which sleeps in
    // 100 ms steps (ALSA without a card): start-up would wait for it. The first failure keeps
    // the subsystem up for the process; later ones only drop their own count.
    if (alreadyUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  // The device may have opened with other settings than requested, so clips are converted to what
  // it reports.
  Mix_QuerySpec(&rate, &format, &channels);
  // The same count sizes mixChannels_, which is indexed by the mixer's channel number.
  Mix_AllocateChannels(kMixChannels);
  return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(rate, format, channels));
}

SdlAudioDevice::SdlAudioDevice(int rate, unsigned short format, int channels)
    : rate_(rate), format_(format), channels_(channels), mixChannels_(kMixChannels) {}

SdlAudioDevice::~SdlAudioDevice() {
  // Playback stops first, since the mixer would otherwise read chunks being freed; the device and
  // then the subsystem close last.
  Mix_HaltChannel(-1);
  for (auto& [key, converted] : chunks_) Mix_FreeChunk(converted->chunk);
  chunks_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Returns null for an empty or unconvertible clip. Failures are not cached, so the next Play
// tries, and logs, again.
Mix_Chunk* SdlAudioDevice::chunkFor(const std::shared_ptr<const AudioClip>& clip) {
  if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second->chunk;
  if (clip->samples.empty()) return nullptr;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels), clip->sampleRate, format_,
                        static_cast<Uint8>(channels_), rate_) < 0) {
    Log::Write(std::string("Sound ") + clip->name + " cannot be converted: " + SDL_GetError());
    return nullptr;
  }
  auto converted = std::make_unique<Converted>();
  converted->clip = clip;
  const int bytes = static_cast<int>(clip->samples.size() * sizeof(std::int16_t));
  // SDL converts in place, so the buffer must hold the largest intermediate stage: 1000 bytes with
  // a len_mult of 4 need 4000.
  converted->pcm.resize(static_cast<std::size_t>(bytes) * std::max(1, cvt.len_mult));
  std::memcpy(converted->pcm.data(), clip->samples.data(), static_cast<std::size_t>(bytes));
  cvt.len = bytes;
  cvt.buf = converted->pcm.data();
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    Log::Write(std::string("Sound ") + clip->name + " cannot be converted: " + SDL_GetError());
    return nullptr;
  }
  // The converted length can be shorter than the buffer; playing all of the buffer would run into
  // leftover bytes.
  const int length = cvt.needed ? cvt.len_cvt : bytes;
  // The chunk points into pcm without copying it, so pcm must not be resized or freed while the
  // chunk exists.
  converted->chunk = Mix_QuickLoad_RAW(converted->pcm.data(), static_cast<Uint32>(length));
  if (!converted->chunk) return nullptr;
  Mix_Chunk* chunk = converted->chunk;
  chunks_.emplace(clip.get(), std::move(converted));
  return chunk;
}

// Voice 0 marks a channel without a voice and is also Play's failure value, so it must never match
// a channel.
int SdlAudioDevice::channelOf(int voice) const {
  if (voice <= 0) return -1;
  for (std::size_t c = 0; c < mixChannels_.size(); ++c) {
    if (mixChannels_[c].voice == voice) return static_cast<int>(c);
  }
  return -1;
}

int SdlAudioDevice::Play(std::shared_ptr<const AudioClip> clip, float volume, bool) {
  if (!clip) return 0;
  Mix_Chunk* chunk = chunkFor(clip);
  if (!chunk) return 0;
  // Takes the first free channel, or gives -1 when all 16 are busy, and the sound is then dropped.
  const int channel = Mix_PlayChannel(-1, chunk, 0);
  if (channel < 0 || channel >= static_cast<int>(mixChannels_.size())) return 0;
  // A channel keeps the volume of its previous sound, so it is set for every play.
  Mix_Volume(channel, mixVolume(volume));
  const int voice = nextVoice_++;
  // Overwriting the number retires the old voice: if voice 9 takes the channel of finished voice
  // 3, Stop(3) finds nothing and leaves 9 playing.
  mixChannels_[static_cast<std::size_t>(channel)].voice = voice;
  return voice;
}

void SdlAudioDevice::Stop(int voice) {
  if (const int channel = channelOf(voice); channel >= 0) {
    Mix_HaltChannel(channel);
    mixChannels_[static_cast<std::size_t>(channel)].voice = 0;
  }
}

bool SdlAudioDevice::IsPlaying(int voice) const {
  const int channel = channelOf(voice);
  // A sound that ends by itself leaves its voice recorded, so the mixer has to be asked as well.
  return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlAudioDevice::SetVolume(int voice, float volume) {
  if (const int channel = channelOf(voice); channel >= 0) Mix_Volume(channel, mixVolume(volume));
}

void SdlAudioDevice::SetMasterVolume(float volume) {
  master_ = std::clamp(volume, 0.0f, 1.0f);
  Mix_MasterVolume(mixVolume(master_));
}

void InstallAudio(Engine& engine) {
  if (auto device = SdlAudioDevice::Open()) {
    engine.SetService<AudioDevice>(std::move(device));
    return;
  }
  Log::Write("Sound falls back to silence");
  engine.SetService<AudioDevice>(std::make_unique<NullAudioDevice>(engine.time()));
}

// Puts a silent device in the service's place, so that the engine still has an AudioDevice
// afterwards.
void UninstallAudio(Engine& engine) {
  engine.SetService<AudioDevice>(std::make_unique<NullAudioDevice>(engine.time()));
}

}  // namespace cw::sdl

/*
 * Plays clips through SDL_mixer and remembers for each channel which source owns it and whether it
 * carries that source's main sound or a one-shot. Play and PlayOneShot go through Start, which
 * gets its chunk from Prepare; that makes or loads a clip once and keeps it in sounds_. Meanwhile
 * the mixer's audio thread runs Limit over the mixed stream and leaves peaks in atomics for
 * TakePeaks. Open comes first, as it sets the rate and channel count that synthesis uses.
 */
#include "backends/sdl/sdl_audio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <SDL.h>

#include "backends/audio/synth.h"
#include "engine/audio/audio_source.h"
#include "engine/log/log.h"

namespace backends::sdl {

namespace {

constexpr engine::ObjectHandle kNoOwner{};
// How fast the limiter's gain recovers once the stream is quiet again.
constexpr float kReleaseSeconds = 0.08f;

// Atomically raises `peak` to at least `value`.
void RaiseTo(std::atomic<float>& peak, float value) {
  float seen = peak.load(std::memory_order_relaxed);
  // A failed exchange reloads `seen`, so the loop ends as soon as another thread has stored
  // something at least as high.
  while (value > seen && !peak.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
  }
}

bool OpenMixer(int rate, std::string* why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *why = SDL_GetError();
    return false;
  }
  // Floating point, so that overlapping sounds sum without clipping until the
  // limiter has brought them under full scale.
  if (Mix_OpenAudio(rate, AUDIO_F32SYS, 2, 1024) != 0) {
    *why = Mix_GetError();
    // Undoes the init above, so that the next attempt starts the subsystem afresh and reads
    // SDL_AUDIODRIVER again.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open(const Options& options, std::string* error) {
  std::string why;
  if (!OpenMixer(options.sampleRate, &why)) {
    // SDL does not fall back to its silent driver by itself.
    engine::log::Info("Audio: no sound device ({}); playing silently", why);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!OpenMixer(options.sampleRate, &why)) {
      if (error) *error = "audio: " + why;
      return nullptr;
    }
  }
  std::unique_ptr<SdlAudio> a(new SdlAudio());
  Uint16 format = 0;
  Mix_QuerySpec(&a->rate_, &format, &a->channels_);
  if (format != AUDIO_F32SYS) {
    // SDL converts for the device; the mixer itself always has the format asked.
    if (error) *error = "audio: the mixer did not open in floating point";
    // Destroying `a` on this return also closes the mixer.
    return nullptr;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  a->driver_ = driver ? driver : "";
  a->contentRoot_ = options.contentRoot;
  const int channels = Mix_AllocateChannels(std::max(1, options.mixChannels));
  // Sized by the count the mixer really allocated, since channel numbers index both lists.
  a->channelOwner_.assign(static_cast<size_t>(channels), kNoOwner);
  a->channelMain_.assign(static_cast<size_t>(channels), false);
  // The share of the gap to full gain closed per frame. At 48000 Hz it is 1 - exp(-1/3840), about
  // 0.00026, so after 0.08 s some 37% of the gap is left.
  a->releasePerSample_ = 1.f - std::exp(-1.f / (kReleaseSeconds * static_cast<float>(std::max(a->rate_, 1))));
  // Hooked up last: from here on the audio thread may call Limit, which reads the fields set
  // above.
  Mix_SetPostMix(&SdlAudio::Limit, a.get());
  return a;
}

void SdlAudio::Limit(void* self, Uint8* stream, int bytes) {
  auto& a = *static_cast<SdlAudio*>(self);
  const int channels = std::max(a.channels_, 1);
  auto* samples = reinterpret_cast<float*>(stream);
  // For example, 8192 bytes in stereo are 2048 floats, or 1024 frames.
  const int frames = bytes / static_cast<int>(sizeof(float)) / channels;
  float mixed = 0.f, out = 0.f;
  for (int f = 0; f < frames; ++f) {
    float* frame = samples + static_cast<ptrdiff_t>(f) * channels;
    float peak = 0.f;
    for (int c = 0; c < channels; ++c) peak = std::max(peak, std::abs(frame[c]));
    mixed = std::max(mixed, peak);
    // Back up slowly towards 1, down at once when a sample would pass the limit.
    a.gain_ += (1.f - a.gain_) * a.releasePerSample_;
    // A peak of 2 sets the gain to kLimit / 2, which brings that sample exactly to the limit. One
    // gain for all channels of a frame keeps the stereo balance, and gain_ carries over to the
    // next buffer.
    if (peak * a.gain_ > kLimit) a.gain_ = kLimit / peak;
    for (int c = 0; c < channels; ++c) frame[c] *= a.gain_;
    out = std::max(out, peak * a.gain_);
  }
  RaiseTo(a.mixedPeak_, mixed);
  RaiseTo(a.outPeak_, out);
}

SdlAudio::Peaks SdlAudio::TakePeaks() {
  // Resetting to zero makes each call cover only what was played since the last one; the session
  // maxima keep the loudest overall.
  const Peaks p{mixedPeak_.exchange(0.f), outPeak_.exchange(0.f)};
  sessionMixedPeak_ = std::max(sessionMixedPeak_, p.mixed);
  sessionOutPeak_ = std::max(sessionOutPeak_, p.out);
  return p;
}

SdlAudio::~SdlAudio() {
  Mix_HaltChannel(-1);
  // Unhooked before the members go, as the callback holds a pointer to this object.
  Mix_SetPostMix(nullptr, nullptr);
  if (const Peaks last = TakePeaks(); sessionMixedPeak_ > 0.f)
    engine::log::Info("Audio: loudest mixed sample {:.2f} of full scale, {:.2f} after the limiter",
                      std::max(sessionMixedPeak_, last.mixed), std::max(sessionOutPeak_, last.out));
  // Freed while the mixer is still open and after every channel was halted, so no channel plays
  // from a freed chunk.
  for (auto& [name, sound] : sounds_)
    if (sound->chunk) Mix_FreeChunk(sound->chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const Mix_Chunk* SdlAudio::Prepare(const engine::AudioClip& clip) {
  auto [it, fresh] = sounds_.try_emplace(clip.name());
  Sound& sound = *(it->second ? it->second : (it->second = std::make_unique<Sound>()));
  // A clip that failed stays in the map with a null chunk, so it is neither tried nor logged
  // again.
  if (!fresh) return sound.chunk;
  if (!clip.synth.empty()) {
    std::optional<BackgroundSynth::Result> made;
    if (background_) made = background_->Take(clip.name());
    // Empty when the clip was not queued or was already taken; it is then made here, on the
    // calling thread.
    if (!made) {
      made.emplace();
      const audio::SynthDescription d = audio::ParseSynth(clip.synth, &made->problem);
      made->pcm = audio::Synthesise(d, clip.length, rate_, channels_);
    }
    if (!made->problem.empty()) engine::log::Error("Audio clip {}: {}", clip.name(), made->problem);
    const std::vector<int16_t>& pcm = made->pcm;
    if (pcm.empty()) return nullptr;
    // In the mixer's own format; the chunk borrows the samples, which live as
    // long as the sound.
    sound.samples.resize(pcm.size());
    // Maps 16-bit samples to -1 up to just under 1: 16384 becomes 0.5.
    std::transform(pcm.begin(), pcm.end(), sound.samples.begin(),
                   [](int16_t v) { return static_cast<float>(v) / 32768.f; });
    sound.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(sound.samples.data()),
                                    static_cast<Uint32>(sound.samples.size() * sizeof(float)));
  } else if (!clip.file.empty()) {
    const std::string path = (std::filesystem::path(contentRoot_) / clip.file).string();
    sound.chunk = Mix_LoadWAV(path.c_str());
    if (!sound.chunk)
      engine::log::Error("Audio clip {}: cannot read {}: {}", clip.name(), path, Mix_GetError());
  }
  return sound.chunk;
}

void SdlAudio::PrepareInBackground(const std::vector<std::shared_ptr<const engine::AudioClip>>& clips) {
  std::vector<BackgroundSynth::Job> jobs;
  for (const auto& clip : clips)
    if (clip && !clip->synth.empty() && !sounds_.contains(clip->name()))
      jobs.push_back({clip->name(), clip->synth, clip->length});
  // Replacing an earlier synth drops the clips it had not handed over; Prepare then makes those on
  // demand.
  background_ = std::make_unique<BackgroundSynth>(std::move(jobs), rate_, channels_);
}

int SdlAudio::Start(engine::ObjectHandle owner, const engine::AudioClip& clip, int loops, float volume) {
  Mix_Chunk* chunk = const_cast<Mix_Chunk*>(Prepare(clip));
  if (!chunk) return -1;
  // Channel -1 asks for any free one; loops is the number of repeats, with -1 for endless.
  const int channel = Mix_PlayChannel(-1, chunk, loops);
  if (channel < 0 || channel >= static_cast<int>(channelOwner_.size())) return -1;  // every channel busy
  // Set on every start, because a channel keeps the volume of its previous sound. The 0.5 rounds
  // to the nearest step.
  Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f));
  // The channel may have last belonged to another source whose sound ended;
  // it is this source's now.
  channelOwner_[static_cast<size_t>(channel)] = owner;
  return channel;
}

void SdlAudio::Halt(engine::ObjectHandle owner, bool keepOneShots) {
  for (size_t ch = 0; ch < channelOwner_.size(); ++ch) {
    if (!(channelOwner_[ch] == owner) || (keepOneShots && !channelMain_[ch])) continue;
    Mix_HaltChannel(static_cast<int>(ch));
    channelOwner_[ch] = kNoOwner;
  }
}

void SdlAudio::Play(engine::AudioSource& source, const engine::AudioClip& clip, bool loop, float volume) {
  // Ends only the source's previous main sound; its one-shots play on. This happens even if the
  // new clip then fails to start.
  Halt(source.handle(), /*keepOneShots=*/true);
  const int channel = Start(source.handle(), clip, loop ? -1 : 0, volume);
  if (channel >= 0) channelMain_[static_cast<size_t>(channel)] = true;
}

void SdlAudio::PlayOneShot(engine::AudioSource& source, const engine::AudioClip& clip, float volume) {
  const int channel = Start(source.handle(), clip, 0, volume);
  // Clears a mark left by an earlier main sound on this channel, or the source's next Play would
  // cut the one-shot off.
  if (channel >= 0) channelMain_[static_cast<size_t>(channel)] = false;
}

void SdlAudio::Stop(engine::AudioSource& source) {
  Halt(source.handle(), /*keepOneShots=*/false);
}

bool SdlAudio::IsPlaying(const engine::AudioSource& source) const {
  // Ownership outlasts a sound that ended by itself, so the mixer must be asked too. One-shots
  // count as playing.
  for (size_t ch = 0; ch < channelOwner_.size(); ++ch)
    if (channelOwner_[ch] == source.handle() && Mix_Playing(static_cast<int>(ch))) return true;
  return false;
}

}  // namespace backends::sdl

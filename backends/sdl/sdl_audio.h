// The engine's audio backend over SDL_mixer.
//
// Clips become Mix_Chunks once, on first use or when prepared at start-up:
// synthesised clips from their description (backends/audio/synth.h), file clips
// loaded from the content folder. Each source owns the mixer channels it
// started; Stop halts them and IsPlaying asks whether any still sounds.
//
// When no sound device opens (a server, CI), Open falls back to SDL's dummy
// driver, which mixes into nothing at real speed, so the game behaves the same.
//
// The mixer works in floating point, where sounds that overlap (a fast stroke
// sets an item, with its sound, every frame) may sum above full scale; a
// limiter on the mixed stream brings every sample under kLimit before it
// reaches the device, so nothing clips.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL_mixer.h>

#include "backends/sdl/background_synth.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/scene/object.h"

namespace backends::sdl {

class SdlAudio : public engine::AudioBackend {
 public:
  struct Options {
    int sampleRate = 44100;
    int mixChannels = 32;     // sounds that can play at once
    std::string contentRoot;  // where file clips are read from
  };

  // Opens the mixer on the default device, or on the dummy driver when there
  // is none; null (with the reason in `error`) when even that fails.
  static std::unique_ptr<SdlAudio> Open(const Options& options, std::string* error = nullptr);
  static std::unique_ptr<SdlAudio> Open() { return Open(Options{}); }
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...).
  const std::string& driver() const { return driver_; }
  int sampleRate() const { return rate_; }
  int outputChannels() const { return channels_; }
  // Where file clips are read from (the content folder).
  void SetContentRoot(std::string root) { contentRoot_ = std::move(root); }

  // Makes the clip's chunk now, so that nothing is synthesised mid-game.
  // Returns null when the clip cannot be made (logged once).
  const Mix_Chunk* Prepare(const engine::AudioClip& clip);
  // Synthesises `clips` on a worker thread from now on, so that a clip is
  // ready by the time it first plays without start-up waiting for any.
  void PrepareInBackground(const std::vector<std::shared_ptr<const engine::AudioClip>>& clips);

  // Largest sample the limiter lets through (-1 dBFS).
  static constexpr float kLimit = 0.89f;
  // The loudest sample of the mixed stream since the last call, before and
  // after the limiter (1 is full scale); both read as 0 once taken.
  struct Peaks {
    float mixed = 0.f;
    float out = 0.f;
  };
  Peaks TakePeaks();

  void Play(engine::AudioSource& source, const engine::AudioClip& clip, bool loop, float volume) override;
  void PlayOneShot(engine::AudioSource& source, const engine::AudioClip& clip, float volume) override;
  void Stop(engine::AudioSource& source) override;
  bool IsPlaying(const engine::AudioSource& source) const override;

 private:
  struct Sound {
    std::vector<float> samples;  // owned here: the chunk points into it
    Mix_Chunk* chunk = nullptr;
  };
  struct HandleLess {
    bool operator()(engine::ObjectHandle a, engine::ObjectHandle b) const {
      return a.index != b.index ? a.index < b.index : a.generation < b.generation;
    }
  };

  SdlAudio() = default;
  // The mixer's post-mix hook, on the audio thread.
  static void Limit(void* self, Uint8* stream, int bytes);
  int Start(engine::ObjectHandle owner, const engine::AudioClip& clip, int loops, float volume);
  void Halt(engine::ObjectHandle owner, bool keepOneShots);

  std::string driver_;
  std::string contentRoot_;
  int rate_ = 0;
  int channels_ = 0;
  // Keyed by clip name: assets are unique by name in the catalogue.
  std::map<std::string, std::unique_ptr<Sound>> sounds_;
  std::unique_ptr<BackgroundSynth> background_;     // clips being made on a worker
  std::vector<engine::ObjectHandle> channelOwner_;  // per mixer channel, the source that last started it
  std::vector<bool> channelMain_;  // whether that start was the source's main clip (not a one-shot)
  // Audio thread only: the limiter's gain, 1 when nothing is too loud.
  float gain_ = 1.f;
  float releasePerSample_ = 0.f;
  std::atomic<float> mixedPeak_{0.f}, outPeak_{0.f};
  // Kept for the log line when the mixer closes.
  float sessionMixedPeak_ = 0.f, sessionOutPeak_ = 0.f;
};

}  // namespace backends::sdl

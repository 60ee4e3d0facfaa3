// The engine's audio backend in the browser, over emscripten's OpenAL (which
// plays through Web Audio).
//
// Clips become OpenAL buffers once, on first use or when prepared at
// start-up: synthesised clips from their description (backends/audio/synth.h),
// file clips read from the content folder (PCM WAV, 8 or 16 bits). A fixed set
// of voices plays them; each voice remembers the source that started it, so
// Stop silences exactly that source's sounds. Browsers keep sound off until
// the first tap on the page; emscripten's OpenAL resumes it then.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/scene/object.h"

namespace backends::web {

class WebAudio : public engine::AudioBackend {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kVoices = 24;  // sounds that can play at once

  // Opens the default device, or null with the reason in `error`.
  static std::unique_ptr<WebAudio> Open(std::string* error = nullptr);
  ~WebAudio() override;
  WebAudio(const WebAudio&) = delete;
  WebAudio& operator=(const WebAudio&) = delete;

  // Where file clips are read from (the content folder).
  void SetContentRoot(std::string root) { contentRoot_ = std::move(root); }
  // Makes the clip's buffer now, so that nothing is synthesised mid-game.
  // 0 when the clip cannot be made (logged once).
  ALuint Prepare(const engine::AudioClip& clip);

  void Play(engine::AudioSource& source, const engine::AudioClip& clip, bool loop, float volume) override;
  void PlayOneShot(engine::AudioSource& source, const engine::AudioClip& clip, float volume) override;
  void Stop(engine::AudioSource& source) override;
  bool IsPlaying(const engine::AudioSource& source) const override;

  // Suspends the whole device (a hidden page plays nothing and spends nothing
  // on mixing) or resumes it; sounds pick up where they stood.
  void SetSuspended(bool suspended);
  bool suspended() const { return suspended_; }

 private:
  struct Voice {
    ALuint source = 0;
    engine::ObjectHandle owner;
    bool main = false;  // the owner's main clip, not a one-shot
  };

  WebAudio() = default;
  Voice* Start(engine::ObjectHandle owner, const engine::AudioClip& clip, bool loop, float volume);
  void Halt(engine::ObjectHandle owner, bool keepOneShots);
  bool Sounding(const Voice& voice) const;

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  std::string contentRoot_;
  std::map<std::string, ALuint> buffers_;  // by clip name; 0 for a clip that cannot be made
  std::vector<Voice> voices_;
  bool suspended_ = false;
};

}  // namespace backends::web

// What an audio mixer implements. Sources keep their own playing state and
// clock, so a silent world (no backend service) behaves like a loud one; the
// backend only makes the sound.
//
// The world's backend is its service: world.SetService<AudioBackend>(&mixer).
// A backend must stay registered or alive for as long as the world's sources
// can call it (the world's destruction stops every playing source). Key any
// per-source state by source.handle(): a source is stopped before it goes away.
#pragma once

namespace engine {

class AudioClip;
class AudioSource;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // Starts `clip` on `source` from its beginning, replacing what the source
  // played before (its one-shots go on).
  virtual void Play(AudioSource& source, const AudioClip& clip, bool loop, float volume) = 0;
  // Plays `clip` once on `source`, mixed over what it already plays.
  virtual void PlayOneShot(AudioSource& source, const AudioClip& clip, float volume) = 0;
  // Silences everything that `source` plays.
  virtual void Stop(AudioSource& source) = 0;
  // Whether the mixer still has sound of `source` (diagnostics only).
  virtual bool IsPlaying(const AudioSource& source) const = 0;
};

}  // namespace engine

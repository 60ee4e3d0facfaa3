// Plays audio clips. The source keeps time itself in real seconds, so music
// and effects run on while the game's time scale is 0, and isPlaying() is the
// same whether or not the world has an audio backend.
//
// isPlaying() is true from Play() until the clip's length has passed (forever
// when looping), or while a one-shot still sounds, and false after Stop().
// Disabling the source or deactivating its object stops it; enabling it again
// replays the clip when playOnAwake is set. A muted source plays at volume 0
// and still counts as playing.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"

namespace engine {

class AudioBackend;

class AudioSource : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;
  float volume = 1.f;
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;

  static void Reflect(TypeBuilder<AudioSource>& t);

  // Plays `clip` from its start (restarting it when already playing). Does
  // nothing without a clip.
  void Play();
  // Stops the clip and every one-shot.
  void Stop();
  bool isPlaying() const;
  // Plays `oneShot` once over whatever this source plays, at volume *
  // volumeScale. Does nothing when `oneShot` is null.
  void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.f);

  // The clip last started by Play(), or null.
  const AudioClip* playingClip() const { return playing_.get(); }
  // Real seconds since Play() started the current clip (0 when stopped).
  double time() const;
  // What the mixer should use: 0 when muted, else volume clamped to [0, 1].
  float effectiveVolume() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  AudioBackend* backend() const;
  double now() const;

  std::shared_ptr<const AudioClip> playing_;
  bool playingLoop_ = false;
  double startedAt_ = 0.0;
  std::vector<double> oneShotEnds_;  // real time at which each one-shot ends
};

}  // namespace engine

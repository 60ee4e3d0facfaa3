// Background music and pooled sound effects. Each effect kind has a few
// sources so that it can overlap itself without cutting itself off.
//
// The sound switch gates effects and the start of music; the music switch
// (CallbackManager::OnMusicChanged) starts a random clip or stops the music.
// Without a GameManager both switches read as on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/singleton.h"

namespace game {

enum class SoundKind : int {
  button = 0,
  star = 1,
  open = 2,
  close = 3,
  cart = 4,
  sort = 5,
  bonus = 6,
  win = 7,
  // A placement the basket refuses (too high, not flat, too small a basket).
  refuse = 8
};

}  // namespace game

template <>
struct engine::EnumNames<game::SoundKind> {
  static std::vector<std::string> Get() {
    return {"button", "star", "open", "close", "cart", "sort", "bonus", "win", "refuse"};
  }
};

namespace game {

// One entry of the effect table: pool size and clip; `source` is empty in the
// scene's table and set on the pooled copies.
struct Sound {
  // Sources made for one sound kind: how many may play at once.
  static constexpr int kMaxSources = 32;
  int num = 1;
  std::shared_ptr<const engine::AudioClip> clip;
  engine::Ref<engine::AudioSource> source;

  static void Reflect(engine::RecordBuilder<Sound>& r);
};

class AudioController : public engine::Singleton<AudioController> {
 public:
  // The one music player; index 0 of bgMusics is the menu clip, index 1 the
  // in-game clip, and every entry is a candidate for the random pick.
  engine::Ref<engine::AudioSource> bgMusic;
  std::vector<std::shared_ptr<const engine::AudioClip>> bgMusics;
  // One entry per SoundKind, in enumeration order.
  std::vector<Sound> soundNews;
  // listSounds[k]: the pooled sources of effect k, built on wake.
  std::vector<std::vector<Sound>> listSounds;

  static void Reflect(engine::TypeBuilder<AudioController>& t);

  // Plays one instance of the effect when the sound switch is on: the first
  // source of its pool that is not playing. A full pool drops the request.
  void PlaySound(SoundKind kind);
  // Stops every playing source of the effect, whatever the switch says.
  void Stop(SoundKind kind);
  // The same on the live controller; nothing without one (tools and tests
  // that run with no sound).
  static void PlayIfLive(SoundKind kind);
  static void StopIfLive(SoundKind kind);

  // With the sound switch on: a random clip of bgMusics, played.
  void PlayMenuMusic();
  // Stops the music, leaving the player holding bgMusics[1].
  void StopMusic();
  // With the sound switch on: bgMusics[1], played / stopped.
  void PlayInGameMusic();
  void StopInGameMusic();
  // On: starts the music unless it is already playing. Off: stops it.
  void OnSoundChange(bool isOn);
  // The music switch's handler: on plays the menu music, off stops it.
  void OnMusicChangge(bool obj);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Loads bgMusics[i] into the player; false (logged) when there is no such clip or player.
  bool LoadMusic(size_t i);
};

}  // namespace game

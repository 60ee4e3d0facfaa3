// Background music and pooled sound effects. Each effect kind has a few
// sources so that it can overlap itself without cutting itself off.
#pragma once

#include <memory>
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
  win = 7
};

// One entry of the effect table: pool size and clip; `source` is set on the
// pooled copies.
struct Sound {
  int num = 1;
  std::shared_ptr<const engine::AudioClip> clip;
  engine::Ref<engine::AudioSource> source;
};

class AudioController : public engine::Singleton<AudioController> {
 public:
  engine::Ref<engine::AudioSource> bgMusic;
  std::vector<std::shared_ptr<const engine::AudioClip>> bgMusics;
  // One entry per SoundKind, in enumeration order.
  std::vector<Sound> soundNews;
  // listSounds[k]: the pooled sources of effect k, built on wake.
  std::vector<std::vector<Sound>> listSounds;

  static void Reflect(engine::TypeBuilder<AudioController>& t);

  // Plays one instance of the effect when the sound switch is on; a full
  // pool drops the request. Without pools (no table in the scene) it does
  // nothing.
  void PlaySound(SoundKind kind);
  // Stops every playing source of the effect, whatever the switch says.
  void Stop(SoundKind kind);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game

template <>
struct engine::EnumNames<game::SoundKind> {
  static std::vector<std::string> Get() {
    return {"button", "star", "open", "close", "cart", "sort", "bonus", "win"};
  }
};

#include "game/services/audio_controller.h"

#include <string>

#include "game/flow/game_manager.h"

namespace game {

void AudioController::Reflect(engine::TypeBuilder<AudioController>& t) {
  t.Field("bgMusic", &AudioController::bgMusic).Field("bgMusics", &AudioController::bgMusics);
}

void AudioController::Awake() {
  Singleton::Awake();
  listSounds.clear();
  for (size_t k = 0; k < soundNews.size(); ++k) {
    const Sound& e = soundNews[k];
    std::vector<Sound> pool;
    for (int i = 0; i < e.num; ++i) {
      engine::GameObject* o = world().CreateObject("Sound" + std::to_string(k), &transform());
      auto* src = o->AddComponent<engine::AudioSource>();
      // Pooled sources play only when asked, also after the controller is re-enabled.
      src->playOnAwake = false;
      src->clip = e.clip;
      pool.push_back(Sound{e.num, e.clip, src});
    }
    listSounds.push_back(std::move(pool));
  }
}

void AudioController::OnDestroy() {
  Singleton::OnDestroy();
}

void AudioController::PlaySound(SoundKind kind) {
  GameManager* gm = GameManager::Instance();
  if (gm && !gm->isSoundOn) return;
  const auto k = static_cast<size_t>(kind);
  if (k >= listSounds.size()) return;
  for (Sound& s : listSounds[k]) {
    engine::AudioSource* src = s.source.get();
    if (src && !src->isPlaying()) {
      src->Play();
      return;
    }
  }
}

void AudioController::Stop(SoundKind kind) {
  const auto k = static_cast<size_t>(kind);
  if (k >= listSounds.size()) return;
  for (Sound& s : listSounds[k])
    if (engine::AudioSource* src = s.source.get(); src && src->isPlaying()) src->Stop();
}

}  // namespace game

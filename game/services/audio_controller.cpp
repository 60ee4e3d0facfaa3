/*
 * Builds one pool of audio sources per effect on wake and drives a single music player. Awake has
 * to fill listSounds before effects are requested, since PlaySound and Stop index it by the
 * numeric value of the kind. Start chooses a clip, lets OnSoundChange start or stop the player,
 * then subscribes to the music switch, whose handler leads to PlayMenuMusic or StopMusic. The
 * switches are read through links at each request and not stored here.
 */
#include "game/services/audio_controller.h"

#include <algorithm>
#include <string>

#include "engine/input/input.h"
#include "engine/log/log.h"
#include "game/services/services_links.h"

namespace game {

void Sound::Reflect(engine::RecordBuilder<Sound>& r) {
  // Zero is a valid pool size: the kind keeps its index but its pool is empty, so playing it does
  // nothing.
  r.Field("num", &Sound::num, engine::IntRange{0, kMaxSources})
      .Field("clip", &Sound::clip)
      .Field("source", &Sound::source);
}

void AudioController::Reflect(engine::TypeBuilder<AudioController>& t) {
  t.Field("bgMusic", &AudioController::bgMusic)
      .Field("bgMusics", &AudioController::bgMusics)
      .Field("soundNews", &AudioController::soundNews)
      .Method("PlayMenuMusic", &AudioController::PlayMenuMusic)
      .Method("StopMusic", &AudioController::StopMusic)
      .Method("PlayInGameMusic", &AudioController::PlayInGameMusic)
      .Method("StopInGameMusic", &AudioController::StopInGameMusic);
}

void AudioController::Awake() {
  Singleton::Awake();
  // Every source is made here, so that playing an effect never allocates.
  listSounds.clear();
  for (size_t k = 0; k < soundNews.size(); ++k) {
    const Sound& e = soundNews[k];
    std::vector<Sound> pool;
    // A negative num cast to size_t would ask reserve for an enormous block, so it counts as 0;
    // the loop below then adds nothing.
    pool.reserve(static_cast<size_t>(std::max(e.num, 0)));
    for (int i = 0; i < e.num; ++i) {
      engine::GameObject* o = world().CreateObject("Sound" + std::to_string(k), &transform());
      auto* src = o->AddComponent<engine::AudioSource>();
      // Pooled sources play only when asked, also after the controller is re-enabled.
      src->playOnAwake = false;
      src->clip = e.clip;
      pool.push_back(Sound{e.num, e.clip, src});
    }
    // Pushed even when empty, so that listSounds[k] keeps matching soundNews[k].
    listSounds.push_back(std::move(pool));
  }
}

void AudioController::Start() {
  // An empty list counts as unset: the player keeps the scene's clip.
  if (links::MusicOn() && !bgMusics.empty())
    LoadMusic(static_cast<size_t>(world().random().Range(0, static_cast<int>(bgMusics.size()))));
  // Comes after the clip choice, so that a player started here already holds the picked clip.
  OnSoundChange(links::SoundOn());
  connections += links::ConnectMusicChanged(this);
}

void AudioController::Update() {
  if (engine::Input* in = engine::Input::Of(world()); in && in->GetKeyDown(engine::Key::A))
    PlaySound(SoundKind::star);
}

void AudioController::OnDestroy() {
  Singleton::OnDestroy();
}

void AudioController::PlaySound(SoundKind kind) {
  if (!links::SoundOn()) return;
  const auto k = static_cast<size_t>(kind);
  // Happens when soundNews has fewer entries than SoundKind: with 8 entries, refuse (8) is logged
  // and dropped.
  if (k >= listSounds.size()) {
    engine::log::Error("AudioController: no sound pool for kind {} ({} pools)", k, listSounds.size());
    return;
  }
  for (Sound& s : listSounds[k]) {
    engine::AudioSource* src = s.source.get();
    if (src && !src->isPlaying()) {
      src->Play();
      return;
    }
  }
}

void AudioController::PlayIfLive(SoundKind kind) {
  if (AudioController* audio = Instance()) audio->PlaySound(kind);
}

void AudioController::StopIfLive(SoundKind kind) {
  if (AudioController* audio = Instance()) audio->Stop(kind);
}

void AudioController::Stop(SoundKind kind) {
  const auto k = static_cast<size_t>(kind);
  if (k >= listSounds.size()) {
    engine::log::Error("AudioController: no sound pool for kind {} ({} pools)", k, listSounds.size());
    return;
  }
  for (Sound& s : listSounds[k])
    if (engine::AudioSource* src = s.source.get(); src && src->isPlaying()) src->Stop();
}

bool AudioController::LoadMusic(size_t i) {
  engine::AudioSource* player = bgMusic.get();
  // Both checks come before the assignment, so a failed load leaves the current clip alone.
  // Callers use bgMusic without a null test only after this returned true.
  if (!player || i >= bgMusics.size()) {
    engine::log::Error("AudioController: no music player or no music clip {} ({} clips)", i, bgMusics.size());
    return false;
  }
  player->clip = bgMusics[i];
  return true;
}

void AudioController::PlayMenuMusic() {
  // An empty list ends quietly here; without this test LoadMusic would log an error for whatever
  // index was drawn.
  if (!links::SoundOn() || bgMusics.empty()) return;
  if (LoadMusic(static_cast<size_t>(world().random().Range(0, static_cast<int>(bgMusics.size())))))
    bgMusic->Play();
}

void AudioController::StopMusic() {
  engine::AudioSource* player = bgMusic.get();
  if (!player) return;
  // Stops whatever plays even when the clip list is short.
  if (bgMusics.size() > 0) player->clip = bgMusics[0];
  player->Stop();
  // With a single clip the player stays on bgMusics[0]; with none it keeps the clip it had.
  if (bgMusics.size() > 1) player->clip = bgMusics[1];
  player->Stop();
}

void AudioController::PlayInGameMusic() {
  if (links::SoundOn() && LoadMusic(1)) bgMusic->Play();
}

void AudioController::StopInGameMusic() {
  if (links::SoundOn() && LoadMusic(1)) bgMusic->Stop();
}

void AudioController::OnSoundChange(bool isOn) {
  engine::AudioSource* player = bgMusic.get();
  if (!player) return;
  if (!isOn)
    player->Stop();
  else if (!player->isPlaying())
    player->Play();
}

void AudioController::OnMusicChangge(bool obj) {
  if (obj)
    PlayMenuMusic();
  else
    StopMusic();
}

}  // namespace game

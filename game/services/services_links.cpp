/*
 * Reads the sound and music switches from the live GameManager on each call, so callers see the
 * current setting, and connects the audio controller to the music event.
 */
#include "game/services/services_links.h"

#include "game/flow/callback_manager.h"
#include "game/flow/game_manager.h"
#include "game/services/audio_controller.h"

namespace game::links {

bool SoundOn() {
  const GameManager* gm = GameManager::Instance();
  return !gm || gm->isSoundOn;
}

bool MusicOn() {
  const GameManager* gm = GameManager::Instance();
  return !gm || gm->isMusicOn;
}

engine::Connection ConnectMusicChanged(AudioController* audio) {
  return CallbackManager::OnMusicChanged.Connect(audio, &AudioController::OnMusicChangge);
}

}  // namespace game::links

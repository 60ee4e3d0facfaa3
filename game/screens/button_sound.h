// The click of an interface button, through the live audio player when
// there is one.
#pragma once

#include "game/services/audio_controller.h"

namespace game {

inline void PlayButtonSound() {
  if (AudioController* audio = AudioController::Instance()) audio->PlaySound(SoundKind::button);
}

}  // namespace game

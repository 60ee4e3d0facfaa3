// The services' calls into the game flow: the settings switches that the
// audio follows. Without a game manager the sound and the music count as on.
#pragma once

#include "engine/scene/event.h"

namespace game {
class AudioController;
}

namespace game::links {

bool SoundOn();
bool MusicOn();
// The music switch's changes, to the audio controller.
engine::Connection ConnectMusicChanged(AudioController* audio);

}  // namespace game::links

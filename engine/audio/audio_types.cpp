/*
 * Ties the name "AudioSource" used in content to the component class.
 */
#include "engine/audio/audio_types.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"

namespace engine {

void RegisterAudioTypes() {
  TypeRegistry::Global().Register<AudioSource>("AudioSource");
}

}  // namespace engine

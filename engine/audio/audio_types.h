#pragma once

namespace engine {

// Registers AudioSource with the global type registry, so content files can
// name it. Safe to call more than once.
void RegisterAudioTypes();

}  // namespace engine

#pragma once

namespace engine {

// Registers MeshRenderer, Light and Animator with the global type registry,
// so content files can name them. Safe to call more than once.
void RegisterRenderTypes();

}  // namespace engine

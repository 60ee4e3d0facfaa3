// The flow subsystem's classes, listed once: their component types registered
// with the engine's type registry, so that content files can name them.
#pragma once

namespace game {

void RegisterFlowTypes();

}  // namespace game

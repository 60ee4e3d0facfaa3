// Registers the game's component types with the engine's type registry, so
// that content files can name them.
#pragma once

namespace game {

void RegisterFlowTypes();
void RegisterScreenTypes();
void RegisterServiceTypes();

}  // namespace game

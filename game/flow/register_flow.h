// The flow subsystem's classes, listed once: their component types registered
// with the engine's type registry (so that content files can name them) and
// their class-level state put back as a fresh process has it.
#pragma once

namespace game {

void RegisterFlowTypes();
// The instance pointers and static events of the flow classes.
void ResetFlowState();

}  // namespace game

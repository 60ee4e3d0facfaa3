// The services subsystem's classes, listed once: their component types
// registered for content files, and their class-level state put back as a
// fresh process has it.
#pragma once

namespace game {

void RegisterServiceTypes();
// The audio player and the advertising facade: instances and the last ad
// placements.
void ResetServiceState();

}  // namespace game

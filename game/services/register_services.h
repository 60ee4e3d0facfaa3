// The services subsystem's classes, listed once: their component types
// registered for content files, and their class-level state put back as a
// fresh process has it.
#pragma once

namespace game {

void RegisterServiceTypes();
// The audio player, the advertising facade and the app-open ads (instances,
// pending ad callbacks, the last placements, the timed loop's event), the
// analytics gateway, the remote configuration and the service start-up.
void ResetServiceState();

}  // namespace game

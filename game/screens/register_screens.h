// The screens subsystem's classes, listed once: their component types
// registered for content files, and their class-level state put back as a
// fresh process has it.
#pragma once

namespace game {

void RegisterScreenTypes();
// The screen state (the menu) and the screen managers' instance pointers.
void ResetScreenState();

}  // namespace game

// The screens subsystem's classes, listed once: their component types
// registered for content files.
#pragma once

namespace game {

void RegisterScreenTypes();

}  // namespace game

// The services subsystem's classes, listed once: their component types
// registered for content files.
#pragma once

namespace game {

void RegisterServiceTypes();

}  // namespace game

// The shops subsystem's classes, listed once: their component types
// registered for content files, and their class-level state put back as a
// fresh process has it.
#pragma once

namespace game {

void RegisterShopTypes();
// The claimed model and the fridge shop's selection event.
void ResetShopState();

}  // namespace game

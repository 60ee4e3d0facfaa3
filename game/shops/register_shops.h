// The shops subsystem's class-level state, put back as a fresh process has
// it. Shop classes with a component type register it here too.
#pragma once

namespace game {

// The claimed model and the fridge shop's selection event.
void ResetShopState();

}  // namespace game

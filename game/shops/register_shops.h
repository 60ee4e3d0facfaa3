// The shops subsystem's classes, listed once: their component types
// registered for content files.
#pragma once

namespace game {

void RegisterShopTypes();

}  // namespace game

// The puzzle subsystem's classes, listed once: their component types and
// scene-set fields registered for content files.
#pragma once

namespace game {

void RegisterPuzzleTypes();

}  // namespace game

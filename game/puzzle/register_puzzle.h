// The puzzle subsystem's classes, listed once: their component types and
// scene-set fields registered for content files, and their class-level state
// put back as a fresh process has it.
#pragma once

namespace game {

void RegisterPuzzleTypes();
// The static events of the controller and the tray row, and the level's
// basket container.
void ResetPuzzleState();

}  // namespace game

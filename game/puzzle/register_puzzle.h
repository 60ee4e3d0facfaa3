// Registers the puzzle's components and their scene-set fields for content files.
#pragma once

namespace game {
void RegisterPuzzleTypes();
}

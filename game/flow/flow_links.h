// The game flow's calls into the shops: the fridge model the shelf unit
// shows follows the fridge shop's choice and, for one level, the offer's.
#pragma once

#include "engine/scene/event.h"

namespace game {
class ShelfManager;
}

namespace game::links {

// The fridge shop's choices, to the shelf unit.
engine::Connection ConnectSelectFridge(ShelfManager* shelves);
// The model just claimed from the fridge offer (above 0), or -1 when none
// waits; Clear forgets it once shown.
int ClaimedFridge();
void ClearClaimedFridge();

}  // namespace game::links

// The level checker: what a level must have for the game to play it well,
// each refusal one line naming the file, the object path and the field:
//
//   content/levels/level_03.json: Level03/Shelf/Basket2: Basket.colliderForSelection: missing (...)
//
// Rules: the puzzle's parts (a basket list, baskets with an item holder, a
// selection collider and a basket layer, locks with their decoration, a tray
// row whose children are trays, trays with items and a tap collider, items on
// the item layer with a collider); at least one unlocked basket; no item
// larger than every unlocked basket; items no more than the unlocked
// baskets' volume; items within their trays and trays apart along the row;
// and the framing: every cell of every unlocked basket, where it stands in
// use, on screen, under no interface widget, with nothing in front, and a
// touch on it landing on that very cell.
#pragma once

#include <string>
#include <vector>

#include "app/levels/level_library.h"

namespace levels {

// Every refusal of the level, in rule order; empty when it passes.
std::vector<std::string> CheckLevel(LevelLibrary& library, const LevelEntry& level);

}  // namespace levels

// Difficulty as people play: simple players that people are, played on the
// level built headless (LevelSandbox) by the game's own placing code, and
// bounded counts of how many ways the level can be completed.
//
//   first fit      each item into the first basket where it fits, on its
//                  lowest cell;
//   biggest first  the tray whose next item is the biggest, then as first fit;
//   lookahead      looks one move ahead: the first move, in first fit's
//                  order, after which first fit would finish; failing that,
//                  one after which every item still in a tray has a place;
//                  failing that, first fit's own. It does not search further.
// Each takes the trays in two orders: the row's (the first tray whose next
// item fits) or a person's (the tray in view until it is empty or stuck, then
// the next one along the row). None of them removes anything.
#pragma once

#include <cstddef>

#include "engine/content/template.h"

namespace levels {

enum class Player { FirstFit, BiggestFirst, Lookahead };
enum class TrayOrder { Row, InView };

// True when the player empties every tray.
// With `unlocked` the locked baskets are open, as after the player unlocked them.
bool PlayerFinishes(const engine::Template& level, Player player, TrayOrder order, bool unlocked = false);

struct PlayerOptions {
  // Positions the packing count may visit, and the count it stops at.
  size_t packingStates = 5000;
  int packingCap = 1000;
  // Positions each first move's proof may visit.
  size_t firstMoveStates = 2000;
};

struct PlayerReport {
  // [Row, InView] for each player.
  bool firstFit[2] = {false, false};
  bool biggestFirst[2] = {false, false};
  bool lookahead[2] = {false, false};
  // The level has a locked basket, and first fit (row order) finishes once
  // every basket is unlocked: what the lock is worth.
  bool hasLock = false;
  bool firstFitUnlocked = false;
  // Distinct packings that complete the level: which shape stands on which
  // cells of which basket (items of one shape are one). `packingsCapped` when
  // the count stopped at its cap or budget, so that there are at least that
  // many.
  int packings = 0;
  bool packingsCapped = false;
  // Distinct first moves (tray, basket, block) and those after which the
  // level can no longer be completed; `unknownFirstMoves` ran out of budget.
  int firstMoves = 0;
  int fatalFirstMoves = 0;
  int unknownFirstMoves = 0;
};

PlayerReport MeasurePlayers(const engine::Template& level, const PlayerOptions& options = {});

}  // namespace levels

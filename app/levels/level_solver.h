// Proves that a level can be completed without unlocking a locked basket, and
// measures how hard it is. Every move is played by the game's own placing and
// removing code on the level built headless (LevelSandbox).
//
// The proof is a depth-first search over tray choice, basket choice and
// target cell; positions already found to lead nowhere are remembered by
// their cell heights and tray counts (baskets of one shape count as
// interchangeable), and a position whose items outweigh the free volume is
// abandoned at once. The measures:
//   slack         free volume left when every item is in: the open baskets'
//                 cells times their height, less the items' volume;
//   random finish the share of random plays that empty every tray without
//                 removing anything: each move is a touch, drawn evenly from
//                 all (tray, basket, cell) touches that place an item;
//   greedy tokens remove tokens that a greedy player spends: it takes the
//                 first tray whose next item fits, into the first basket
//                 where it fits, on the lowest cell; when nothing fits it
//                 spends a token to take out the fewest last-placed items of
//                 one basket that let the stuck item in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/levels/solve_budget.h"
#include "engine/content/template.h"

namespace levels {

// One move of a solution: tray and basket by their index in the level
// (from 0), and the cells whose touch sets the tray's next item where the
// solution puts it, the first of them the one to try first.
struct Move {
  int tray = 0;
  int basket = 0;
  std::vector<glm::ivec2> touches;
  // Every basket's cell heights after the move, [basket][x * depth + z].
  std::vector<std::vector<int>> heights;
};

struct SolveOptions {
  // Positions the proof may visit before it gives up.
  size_t maxStates = 200000;
  int randomPlays = 200;
  // A greedy player that needs more tokens than this never finishes.
  int maxTokens = 40;
  uint32_t seed = 1;
  // Time and memory for the whole of one level: proof and measures.
  SolveBudget budget;
};

struct SolveReport {
  bool solved = false;
  // The search ran out of positions to visit before an answer.
  bool gaveUp = false;
  size_t states = 0;
  std::vector<Move> solution;
  int items = 0;
  int capacity = 0;  // the open baskets' cells times their height
  int volume = 0;    // the items' cells times their height
  int slack() const { return capacity - volume; }
  double randomFinish = 0.0;
  // -1: the greedy player does not finish within maxTokens.
  int greedyTokens = -1;
  double seconds = 0.0;
  // What ran out ("30 s", "512 MB of memory") when the budget was spent;
  // the level then counts as unproven and its measures as unknown.
  std::string budgetSpent;
  // Set when the solver could not run at all.
  std::string error;
};

// Plays in worlds of its own (LevelSandbox), beside any game that runs: the
// game's managers see none of its moves.
SolveReport Solve(const engine::Template& level, const SolveOptions& options = {});

}  // namespace levels

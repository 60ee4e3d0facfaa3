/*
 * Keeps a list of cells beside a hash table with linear probing. Adding a cell makes room first,
 * then updates the corners, the table and the list; clearing only moves on to a new stroke number.
 */
#include "game/puzzle/stroke_cells.h"

#include <algorithm>
#include <bit>

namespace game {

size_t StrokeCells::Home(const Grid* cell) const {
  // Fibonacci hashing: the high bits of the product spread neighbouring addresses.
  const uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(cell)) * 0x9E3779B97F4A7C15ull;
  // With 64 slots the shift is 58, leaving an index from 0 to 63. The table must not be empty
  // here.
  return static_cast<size_t>(h >> (64 - std::countr_zero(slots_.size())));
}

bool StrokeCells::Contains(const Grid* cell) const {
  if (slots_.empty()) return false;
  const size_t mask = slots_.size() - 1;
  for (size_t i = Home(cell);; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    // Cells are never removed singly, so a slot from an older stroke ends the probe.
    if (s.stroke != stroke_) return false;
    if (s.cell == cell) return true;
  }
}

void StrokeCells::push_back(GridPtr cell) {
  // The 32nd cell still fits 64 slots; the 33rd doubles them.
  if (2 * (cells_.size() + 1) > slots_.size()) Grow();
  if (cells_.empty()) {
    corners_ = {cell->localPosition, cell->localPosition};
  } else {
    FoldCorner(corners_, cell->localPosition);
  }
  Insert(cell.get());
  cells_.push_back(std::move(cell));
}

void StrokeCells::clear() {
  cells_.clear();
  if (++stroke_ == 0) {  // the numbers came round: forget every slot
    slots_.assign(slots_.size(), Slot{});
    stroke_ = 1;
  }
}

void StrokeCells::Insert(const Grid* cell) {
  const size_t mask = slots_.size() - 1;
  size_t i = Home(cell);
  while (slots_[i].stroke == stroke_ && slots_[i].cell != cell) i = (i + 1) & mask;
  slots_[i] = {cell, stroke_};
}

void StrokeCells::Grow() {
  slots_.assign(std::max<size_t>(64, 2 * slots_.size()), Slot{});
  for (const GridPtr& cell : cells_) Insert(cell.get());
}

}  // namespace game

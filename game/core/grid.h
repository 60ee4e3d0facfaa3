// One basket cell and the footprint blocks built from cells.
//
// Cells are shared: the basket's grid, the item standing on a cell and the
// controller's per-stroke lists hold the same objects, and two cells are the
// same cell only when they are the same object. Shared ownership keeps a cell
// readable for an item or a list that outlives its basket by a frame.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace game {

class Grid {
 public:
  Grid(glm::vec3 localPos, int heightValue) : localPosition(localPos), height(heightValue) {}

  // Centre of the cell in the basket's local space, at local height 0.
  glm::vec3 localPosition;
  // Fill height in height units.
  int height;
};

using GridPtr = std::shared_ptr<Grid>;

// The cells under one item, indexed [x][z] (x along the basket's width).
using GridBlock = std::vector<std::vector<GridPtr>>;

// Membership by identity, as the per-stroke lists need it.
inline bool ContainsGrid(const std::vector<GridPtr>& list, const Grid* cell) {
  return std::any_of(list.begin(), list.end(), [cell](const GridPtr& g) { return g.get() == cell; });
}

}  // namespace game

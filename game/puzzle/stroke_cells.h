// The cells a stroke has used so far, in the order they were used, with
// constant-time membership and the list's corner cells kept as cells join,
// so that neither the used-cell check nor the line check of a placement
// grows with the stroke or the basket.
//
// Reads like the list it replaces (push_back, clear, size, iteration).
// Membership is by identity, as for cells everywhere.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "game/core/grid.h"

namespace game {

class StrokeCells {
 public:
  void push_back(GridPtr cell);
  // Empties the list in constant time (a new stroke).
  void clear();
  bool Contains(const Grid* cell) const;

  size_t size() const { return cells_.size(); }
  bool empty() const { return cells_.empty(); }
  std::vector<GridPtr>::const_iterator begin() const { return cells_.begin(); }
  std::vector<GridPtr>::const_iterator end() const { return cells_.end(); }
  const std::vector<GridPtr>& cells() const { return cells_; }

  // ObjectRaycaster::GetMinMaxGirdsInList of the list, kept as cells join:
  // the same left fold over the list in order. Only for a list that is not empty.
  const std::pair<glm::vec3, glm::vec3>& corners() const { return corners_; }

 private:
  // An open-addressed set of the cells: a slot holds a cell of the current
  // stroke only when its stroke number is the current one, so clearing is
  // a new number rather than a pass over the slots.
  struct Slot {
    const Grid* cell = nullptr;
    uint32_t stroke = 0;
  };
  size_t Home(const Grid* cell) const;
  void Insert(const Grid* cell);
  void Grow();

  std::vector<GridPtr> cells_;
  std::vector<Slot> slots_;  // a power of two in size, at most half full
  uint32_t stroke_ = 1;
  std::pair<glm::vec3, glm::vec3> corners_{glm::vec3(0.f), glm::vec3(0.f)};
};

// One step of the corner fold: a cell takes the min corner when it is not
// greater on either axis, the max corner when it is not smaller on either.
inline void FoldCorner(std::pair<glm::vec3, glm::vec3>& corners, const glm::vec3& c) {
  if (c.x <= corners.first.x && c.z <= corners.first.z) corners.first = c;
  if (c.x >= corners.second.x && c.z >= corners.second.z) corners.second = c;
}

inline bool ContainsGrid(const StrokeCells& list, const Grid* cell) {
  return list.Contains(cell);
}

}  // namespace game

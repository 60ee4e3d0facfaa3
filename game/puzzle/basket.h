// A storage container on the shelf: a width x depth grid of cells that record
// their fill height, the holder of the items set into it, and an optional
// lock that a rewarded video opens (its decoration is a RewardedBox).
#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/box_collider.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/core/grid.h"

namespace game {

class RewardedBox;

class Basket : public engine::Component {
 public:
  // Largest grid and height limit that content may give a basket.
  static constexpr int kMaxCells = 16;
  static constexpr int kMaxHeight = 16;

  int width = 1;
  int depth = 1;
  // Largest fill height any cell may reach.
  int height = 1;
  // Cell spacing in local units; fixed, the placement rules rely on 1.
  float gridSize = 1.0f;
  glm::vec3 initialPosition{0.f};
  glm::quat initialRotation{1.f, 0.f, 0.f, 0.f};
  engine::Ref<engine::GameObject> placeableObjectsParent;
  engine::Ref<engine::BoxCollider> colliderForSelection;
  bool _isLock = false;
  engine::Ref<RewardedBox> _rewardedBox;
  // [x][z]; built before the first frame.
  std::vector<std::vector<GridPtr>> gridElements;
  glm::vec3 minLocalPos{0.f};  // cell [width-1, depth-1]
  glm::vec3 maxLocalPos{0.f};  // cell [0, 0]

  static void Reflect(engine::TypeBuilder<Basket>& t);

  // Builds the cells, centred on the local origin: [0, 0] at the +x, +z
  // corner. Every cell of one index carries a bit-identical coordinate, so
  // the line check may compare them exactly.
  void ConfigureGrid();

  // The cell at [x, y]; y is the depth index. Callers stay inside the grid.
  Grid& GetGrid(int x, int y) const { return *gridElements[x][y]; }
  const GridPtr& GetGridPtr(int x, int y) const { return gridElements[x][y]; }
  // Index (x, z) of the cell nearest in world space; the first in scan order
  // wins a tie, and (0, 0) when every cell is 500000 units away or more. In
  // constant time near the basket (the cells around the point in the
  // basket's own space); far from it, or under a non-uniform scale, by a scan
  // of every cell.
  glm::ivec2 GetPosClosestGridElement(const glm::vec3& clickedWorldPos) const;
  // Every cell's index, lowest fill first; cells of one height in scan order
  // ([0, 0], [0, 1], ..., [1, 0], ...). The order in which the tools and the
  // tests' greedy players try the cells.
  std::vector<glm::ivec2> CellsLowestFirst() const;
  Grid& GetClosestGridElement(const glm::vec3& clickedWorldPos) const;
  glm::vec3 GetGridElementWorldPosition(const Grid& gridElement) const;

  // An item stands on the holder or one of its active descendants.
  bool HavePlaceableObject() const;
  // Every item of the holder starts / stops wobbling. Items start only
  // through StartShakingObjects (an item set into the basket is stopped by
  // whoever sets it), so a stop after a full stop has nothing to visit.
  void StartShakingObjects();
  void StopShakingObjects();

  // Leaves the shelf for use / is back on the shelf.
  void Select();
  void Unselect();

  bool IsLock() const { return _isLock; }
  // Asks for the rewarded video whose reward unlocks the basket.
  void UnLock();

  int GetMaxHeight() const { return height; }
  float GetSize() const { return gridSize; }
  int GetWidth() const { return width; }
  int GetDepth() const { return depth; }
  engine::GameObject* GetPlaceableObjectsParent() const { return placeableObjectsParent.get(); }
  glm::vec3 GetInitialPosition() const { return initialPosition; }
  glm::quat GetInitialRotation() const { return initialRotation; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  void OnUnlockRewarded();
  glm::ivec2 GetPosClosestGridElementByScan(const glm::vec3& clickedWorldPos) const;

  // An item of the holder may be wobbling: from StartShakingObjects until
  // the next StopShakingObjects.
  bool itemsMayShake_ = false;
};

}  // namespace game

// The interaction controller: turns touches into puzzle moves. Each frame, while
// the game screen is up and the level is unfinished, it dispatches the primary
// pointer by mode and level kind: picking a basket from the shelf, flying it to
// the working position, filling it from the selected tray, removing items, and
// sending it back. Every operation reads the pointer through engine::Input and
// casts through the main camera.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/camera.h"
#include "engine/scene/event.h"
#include "engine/scene/world.h"
#include "engine/scene/world_state.h"
#include "game/core/grid.h"
#include "game/puzzle/stroke_cells.h"

namespace game {

// The longest ray a touch casts into the scene, in world units.
inline constexpr float kRayLength = 100.f;

class Basket;
class PlaceableObject;
class PlaceableObjectsBasket;
class LevelManager;

enum class PlacingState : int { Filling = 0, Removing = 1 };

class ObjectRaycaster : public engine::Component {
 public:
  // A basket starts moving to or from the working position.
  static inline engine::WorldEvent<> onBasketStartedMoving;
  // The basket in use is ready to be filled.
  static inline engine::WorldEvent<> onBasketPreparedForFilling;
  // The basket in use is back on the shelf.
  static inline engine::WorldEvent<> onBasketBackOnShelf;
  // An item was set into a basket / taken out of one.
  static inline engine::WorldEvent<> onPlaceableObjectSet;
  static inline engine::WorldEvent<> onPlaceableObjectRemoved;
  // The controller entered removing / filling mode.
  static inline engine::WorldEvent<> onRemovingStateSet;
  static inline engine::WorldEvent<> onFillingStateSet;
  // A line of items laid in one stroke spans the basket.
  static inline engine::WorldEvent<> onActiceGutChop;

  engine::LayerMask basketMask;
  engine::LayerMask placeableObjectsMask;
  // Cells filled or emptied during the current stroke.
  StrokeCells usedGridElements;
  // Cells filled during the current stroke since the line effect last fired.
  StrokeCells usedGridElementsForActiveFx;
  PlacingState placingState = PlacingState::Filling;
  engine::Ref<engine::Camera> mainCamera;
  // Where a basket in use stands and how it is turned.
  engine::Ref<engine::GameObject> basketInUseTargetTransform;
  engine::Ref<Basket> currentBasket;
  engine::Ref<PlaceableObjectsBasket> currentPlaceableObjectsBasket;
  // Items placed during the current stroke since the line effect last fired.
  std::vector<engine::Ref<PlaceableObject>> listPlaceableObject;

  static void Reflect(engine::TypeBuilder<ObjectRaycaster>& t);

  // --- placing and removing, one attempt per frame of a held touch ---
  // Sets the selected tray's next free item into the current basket at the
  // cell under the pointer, slid onto cells of one height.
  void TryPlacingObject();
  // The same once the pointer's cell is known: the attempt at `target` of the
  // current basket. True when an item was set. Tools that play without a
  // camera (the level solver) call this with the cell itself.
  bool TryPlacingObjectAt(glm::ivec2 target);
  // Sends the wobbling item under the pointer back to its tray, if nothing
  // stands on it and its cells were not used in this stroke.
  void TryRemovingObject();
  // The same for a known item; true when it went back to its tray.
  bool TryRemovingObject(PlaceableObject* item);

  // The block of basket cells an item of `objSize` covers when aimed at cell
  // `target`, slid along the target's row and column onto the range of cells
  // of the target's height; none when it would reach outside the grid.
  static std::optional<GridBlock> GetGirdsFilledByObj(glm::ivec3 objSize, glm::ivec2 target, Basket& basket);
  // True when every cell of the block has the height of block[0][0].
  static bool IsGridsSameHeight(const GridBlock& grids);
  // Fires the line effect when the items of this stroke stand in one world
  // row or column and their cells span the basket.
  void CheckActiceFx();
  // The corner cells of a list (not a component-wise minimum): a cell takes
  // min when it is not greater on either axis, max when not smaller on either.
  static std::pair<glm::vec3, glm::vec3> GetMinMaxGirdsInList(const std::vector<GridPtr>& grids);

  // --- per-frame dispatch ---
  // Removing mode: the removing dispatch, only while a basket is being filled.
  void ManageState();
  // Filling mode on a bonus level: basket choice and filling every frame; on
  // other levels by the basket cycle's state.
  void ManageRaycasting();
  void ManageFillingState();
  void ManageRemovingState();
  void ManageChooseBasketRaycasting();
  void ManageFillingRaycasting();
  // Ignores the interface on purpose: a touch on a button also removes.
  void ManageRemovingRaycasting();

  // --- basket flights ---
  // Makes the basket under the pointer current; a locked one only asks for
  // its advertisement (again in every frame the touch rests on it).
  void TrySelectingBasket();
  // 0.5 s to the working position; bonus-level baskets never move.
  void PrepareBasketForFilling();
  void BasketReadyForFilling();
  // Filling mode, then 0.3 s back to the shelf pose the basket started in.
  void SetCurrentBasketBackOnShelf();
  void SetCurrentBasketBackOnShelf(int ignored);
  void BasketBackOnShelf();

  // --- modes ---
  void SetFillingState();
  void SetRemovingState();
  void SwitchPlacingState();
  void PlaceableObjectsBasketSelectedCallback(PlaceableObjectsBasket* placeableObjectsBasket);
  void PlaceableObjectsBasketDeSelectedCallback();
  void OnNextLevel();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  // True when an event system says the pointer is over the interface.
  bool PointerOverUI();
  // The level manager whose onNextLevel this controller follows.
  engine::Camera* Cam();
  std::optional<engine::RaycastHit> CastPointer(engine::LayerMask mask);
};

}  // namespace game

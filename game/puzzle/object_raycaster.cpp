/*
 * Turns a held pointer into changes of the basket grid. A frame runs from Update to the choosing,
 * filling or removing dispatch, then through CastPointer to a basket, a cell or an item. Cell
 * heights are raised and lowered here, while an item only remembers its cells and the height of
 * its top, so the two must change together. The stroke lists, emptied when a stroke starts, keep a
 * held pointer from working the same cells twice. Basket flights finish in tween callbacks: the
 * flight home leaves currentBasket set, and its landing callback clears it.
 */
#include "game/puzzle/object_raycaster.h"

#include <cmath>

#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "game/puzzle/basket.h"
#include "game/puzzle/basket_container.h"
#include "game/puzzle/placeable_object.h"
#include "game/puzzle/placeable_objects_basket.h"
#include "game/puzzle/placeable_objects_baskets_parent.h"
#include "game/puzzle/puzzle_links.h"

#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"

namespace game {

namespace {
constexpr float kLineTolerance = 0.1f;
constexpr float kToWorkingPositionSeconds = 0.5f;
constexpr float kBackToShelfSeconds = 0.3f;

using BackOnShelf = void (ObjectRaycaster::*)();
}  // namespace

// SetCurrentBasketBackOnShelf is overloaded, so its address needs the cast to pick the form
// without arguments.
void ObjectRaycaster::Reflect(engine::TypeBuilder<ObjectRaycaster>& t) {
  t.Field("basketMask", &ObjectRaycaster::basketMask)
      .Field("placeableObjectsMask", &ObjectRaycaster::placeableObjectsMask)
      .Field("basketInUseTargetTransform", &ObjectRaycaster::basketInUseTargetTransform)
      .Method("SetFillingState", &ObjectRaycaster::SetFillingState)
      .Method("SetRemovingState", &ObjectRaycaster::SetRemovingState)
      .Method("SwitchPlacingState", &ObjectRaycaster::SwitchPlacingState)
      .Method("SetCurrentBasketBackOnShelf",
              static_cast<BackOnShelf>(&ObjectRaycaster::SetCurrentBasketBackOnShelf));
}

void ObjectRaycaster::Awake() {
  connections += links::ConnectValidateBasket(this);
  connections += links::ConnectRemoveButton(this);
  connections += PlaceableObjectsBasketsParent::onPlaceableObjectsBasketSelected.Connect(
      this, &ObjectRaycaster::PlaceableObjectsBasketSelectedCallback);
  connections += PlaceableObjectsBasketsParent::onPlaceableObjectsBasketDeSelected.Connect(
      this, &ObjectRaycaster::PlaceableObjectsBasketDeSelectedCallback);
  connections += links::ConnectCameraMove(this);
}

// Going through SetFillingState, although Filling is already the field's default, also raises
// onFillingStateSet, so whoever has subscribed by now hears the starting mode.
void ObjectRaycaster::Start() {
  mainCamera = engine::Camera::main(world());
  SetFillingState();
  connections += links::ConnectNextLevel(this);
}

// --- per-frame dispatch ---

void ObjectRaycaster::Update() {
  // Touches steer the puzzle only on the game screen of an unfinished level.
  if (!links::OnGameScreen() || links::IsLevelComplete()) return;
  ManageState();
}

void ObjectRaycaster::ManageState() {
  if (placingState == PlacingState::Removing) {
    ManageRemovingState();
  } else {
    ManageFillingState();
  }
}

void ObjectRaycaster::ManageFillingState() {
  ManageRaycasting();
}

void ObjectRaycaster::ManageRemovingState() {
  if (links::IsFillingBasket()) ManageRemovingRaycasting();
}

void ObjectRaycaster::ManageRaycasting() {
  if (links::IsBonusLevel()) {
    // Bonus baskets stay on the shelf: the one under the finger is chosen
    // and filled in the same frame.
    ManageChooseBasketRaycasting();
    ManageFillingRaycasting();
    return;
  }
  // A basket on its way to or from the shelf takes no touch.
  if (links::IsFillingBasket()) {
    ManageFillingRaycasting();
  } else if (links::IsWaitingForBasket()) {
    ManageChooseBasketRaycasting();
  }
}

// Tests the held button, not the press, so a finger that slides onto a basket picks it too.
void ObjectRaycaster::ManageChooseBasketRaycasting() {
  const engine::Input* input = engine::Input::Of(world());
  if (input && input->GetMouseButton() && !PointerOverUI()) TrySelectingBasket();
}

void ObjectRaycaster::ManageFillingRaycasting() {
  const engine::Input* input = engine::Input::Of(world());
  if (!input) return;
  // The lists are emptied before the attempt below, so an item set in the frame of the press
  // already counts for the new stroke.
  if (input->GetMouseButtonDown() && !PointerOverUI()) {
    usedGridElements.clear();
    usedGridElementsForActiveFx.clear();
    listPlaceableObject.clear();
  }
  if (input->GetMouseButton() && !PointerOverUI()) TryPlacingObject();
}

// listPlaceableObject is left alone here, because removing neither reads it nor adds to it.
void ObjectRaycaster::ManageRemovingRaycasting() {
  const engine::Input* input = engine::Input::Of(world());
  if (!input) return;
  if (input->GetMouseButtonDown()) {
    usedGridElements.clear();
    usedGridElementsForActiveFx.clear();
  }
  if (input->GetMouseButton()) TryRemovingObject();
}

// Without an event system the answer is false, and touches go to the puzzle.
bool ObjectRaycaster::PointerOverUI() {
  const engine::EventSystem* events = engine::EventSystem::Of(world());
  return events && events->IsPointerOverGameObject();
}

// --- basket flights ---

void ObjectRaycaster::TrySelectingBasket() {
  const auto hit = CastPointer(basketMask);
  if (!hit || !hit->collider) return;
  Basket* basket = hit->collider->gameObject().GetComponent<Basket>();
  if (!basket) return;
  currentBasket = basket;
  if (basket->IsLock()) {
    basket->UnLock();
    return;
  }
  basket->Select();
  PrepareBasketForFilling();
}

void ObjectRaycaster::PrepareBasketForFilling() {
  if (onBasketStartedMoving.HasSubscribers()) onBasketStartedMoving.Raise();
  // A bonus basket has no flight to wait for, so the ready step runs at once, inside the same
  // call, and the filling dispatch of this frame can already use the basket.
  if (links::IsBonusLevel()) {
    BasketReadyForFilling();
    return;
  }
  Basket* basket = currentBasket.get();
  engine::GameObject* target = basketInUseTargetTransform.get();
  if (!basket || !target) return;
  engine::Transform& t = basket->transform();
  // Ends a flight still running on this transform, so that old and new tweens do not both drive
  // the pose.
  engine::tween::Kill(t);
  engine::tween::Move(t, target->transform().position(), kToWorkingPositionSeconds);
  // The callback runs half a second later, when the controller may be gone; the Ref then tests
  // false, where a captured this would dangle.
  engine::Ref<ObjectRaycaster> self(this);
  // Move and rotation start together and last equally long, so hanging the callback on the
  // rotation alone marks the end of both and runs it once.
  engine::tween::Rotate(t, target->transform().localEulerAngles(), kToWorkingPositionSeconds)
      .OnComplete([self] {
        if (self) self->BasketReadyForFilling();
      });
}

void ObjectRaycaster::BasketReadyForFilling() {
  if (onBasketPreparedForFilling.HasSubscribers()) onBasketPreparedForFilling.Raise();
  links::ActiveValidateBtn(true);
  links::ActiveRemoveBtn(currentBasket && currentBasket->HavePlaceableObject());
}

// The mode changes first, while currentBasket is still set, so that SetFillingState can stop its
// items from wobbling before the flight. Without a current basket only the mode changes.
void ObjectRaycaster::SetCurrentBasketBackOnShelf() {
  SetFillingState();
  Basket* basket = currentBasket.get();
  if (!basket) return;
  engine::Transform& t = basket->transform();
  engine::tween::Kill(t);
  engine::tween::Move(t, basket->GetInitialPosition(), kBackToShelfSeconds);
  links::PlayCloseSound();
  engine::Ref<ObjectRaycaster> self(this);
  engine::tween::Rotate(t, engine::QuatToEuler(basket->GetInitialRotation()), kBackToShelfSeconds)
      .OnComplete([self] {
        if (self) self->BasketBackOnShelf();
      });
  if (onBasketStartedMoving.HasSubscribers()) onBasketStartedMoving.Raise();
}

void ObjectRaycaster::SetCurrentBasketBackOnShelf(int /*ignored*/) {
  SetCurrentBasketBackOnShelf();
}

// The event goes out before currentBasket is cleared, so subscribers can still see which basket
// landed. If OnNextLevel cleared it during the flight, the event is still raised and there is
// nothing to unselect.
void ObjectRaycaster::BasketBackOnShelf() {
  if (onBasketBackOnShelf.HasSubscribers()) onBasketBackOnShelf.Raise();
  if (Basket* basket = currentBasket.get()) {
    basket->Unselect();
    currentBasket = nullptr;
  }
}

// Looks the camera up again whenever the reference is empty, either because Start found none or
// because the camera has been destroyed since.
engine::Camera* ObjectRaycaster::Cam() {
  if (!mainCamera) mainCamera = engine::Camera::main(world());
  return mainCamera.get();
}

// The result is empty without a camera or input as well as on a miss, so callers treat all of
// these as no touch.
std::optional<engine::RaycastHit> ObjectRaycaster::CastPointer(engine::LayerMask mask) {
  engine::Camera* cam = Cam();
  const engine::Input* input = engine::Input::Of(world());
  if (!cam || !input) return std::nullopt;
  const engine::Ray ray = cam->ScreenPointToRay(input->mousePosition());
  return engine::Physics::Raycast(world(), ray, kRayLength, mask);
}

// --- placing ---

void ObjectRaycaster::TryPlacingObject() {
  if (!currentPlaceableObjectsBasket || !currentBasket) return;
  if (!currentPlaceableObjectsBasket->GetPlaceableObject()) return;
  // The ray only supplies a point: the collider it hit is not compared with currentBasket, whose
  // closest cell to that point becomes the target.
  const auto hit = CastPointer(basketMask);
  if (!hit) return;
  TryPlacingObjectAt(currentBasket->GetPosClosestGridElement(hit->point));
}

// Every refusal comes before item->Set, so a false result leaves the item, the cell heights and
// the stroke lists as they were. Keep new checks above that call.
bool ObjectRaycaster::TryPlacingObjectAt(glm::ivec2 target) {
  if (!currentPlaceableObjectsBasket || !currentBasket) return false;
  PlaceableObject* item = currentPlaceableObjectsBasket->GetPlaceableObject();
  if (!item) return false;
  Basket& basket = *currentBasket;
  const glm::ivec3 size = item->GetSize();
  std::optional<GridBlock> block = GetGirdsFilledByObj(size, target, basket);
  if (!block || !IsGridsSameHeight(*block)) return false;
  // The attempt repeats in each frame of a held touch. Without this test one resting finger would
  // stack item upon item on the same cells until the basket was full.
  for (const auto& column : *block)
    for (const GridPtr& cell : column)
      if (usedGridElements.Contains(cell.get())) return false;
  // The block is known to be flat, so any cell gives the base. With base 2 and an item 3 high the
  // top is 5: a maximum height of 5 takes it, a maximum of 4 refuses it with the warning.
  const int base = (*block)[0][0]->height;
  if (base + size.y > basket.GetMaxHeight()) {
    links::ShowWarning();
    return false;
  }

  // The pivot is midway between the two opposite corner cells, so a footprint two cells wide is
  // centred on their shared border. It is raised along the basket's own up axis, one world unit
  // per height unit, which also holds for a tilted basket.
  const glm::vec3 first = basket.GetGridElementWorldPosition(*(*block)[0][0]);
  const glm::vec3 last = basket.GetGridElementWorldPosition(*(*block)[size.x - 1][size.z - 1]);
  const glm::vec3 pivot = (first + last) / 2.f + basket.transform().up() * static_cast<float>(base);
  engine::GameObject* holder = basket.GetPlaceableObjectsParent();
  if (!holder) return false;
  // Copied before the block is moved into the item, since the loops below still need the cells.
  const GridBlock cells = *block;
  item->Set(std::move(*block), pivot, base + size.y, basket.transform().rotation(), *holder);
  const engine::Ref<PlaceableObject> placed(item);
  listPlaceableObject.emplace_back(item);
  links::ActiveTutorial(3);
  for (const auto& column : cells) {
    for (const GridPtr& cell : column) {
      // Each covered cell now has the height passed to Set as the item's top, for example 2 + 3 =
      // 5. TryRemovingObject relies on this equality to tell that nothing stands on the item.
      cell->height += size.y;
      usedGridElements.push_back(cell);
      usedGridElementsForActiveFx.push_back(cell);
    }
  }
  CheckActiceFx();
  if (onPlaceableObjectSet.HasSubscribers()) onPlaceableObjectSet.Raise();
  links::ActiveRemoveBtn(true);
  // Tested again because subscribers of onPlaceableObjectSet may have changed the current basket.
  // For the same reason the item is held by a Ref and its parent is compared below.
  if (currentBasket) {
    // An item sent back while wobbling still wobbles when it is set again;
    // the basket's stop does not visit its items when none was started.
    const engine::GameObject* into = currentBasket->GetPlaceableObjectsParent();
    if (placed && into && placed->transform().parent() == &into->transform()) placed->StopShaking();
    currentBasket->StopShakingObjects();
  }
  return true;
}

// Only reads the grid. The target must be a cell of the basket, because its height is read before
// the bounds are tested.
std::optional<GridBlock> ObjectRaycaster::GetGirdsFilledByObj(glm::ivec3 objSize, glm::ivec2 target,
                                                              Basket& basket) {
  int tx = target.x, tz = target.y;
  const int sx = objSize.x, sz = objSize.z;
  const int width = basket.GetWidth(), depth = basket.GetDepth();
  const int h = basket.GetGrid(tx, tz).height;

  // Every cell of height h on each side counts, not only the run next to the
  // target; a mixed block is refused later by the flat check.
  int minX = tx, maxX = tx, minZ = tz, maxZ = tz;
  // Each comparison adds 0 or 1. In a row of heights 0 1 0 0 0 with the target at x = 3, cells 0
  // and 2 match, so minX is 1, and cell 4 makes maxX 4. An item 4 long then gets cells 1 to 4,
  // which the flat check refuses because cell 1 is higher.
  for (int i = 0; i < tx; ++i) minX -= basket.GetGrid(i, tz).height == h;
  for (int i = tx + 1; i < width; ++i) maxX += basket.GetGrid(i, tz).height == h;
  for (int j = 0; j < tz; ++j) minZ -= basket.GetGrid(tx, j).height == h;
  for (int j = tz + 1; j < depth; ++j) maxZ += basket.GetGrid(tx, j).height == h;

  // The target's offset inside the footprint: for even sizes it is the lower
  // of the two middle cells.
  const int mX = static_cast<int>((static_cast<float>(sx) - 0.5f) * 0.5f);
  // Sizes 1, 2, 3 and 4 give offsets 0, 0, 1 and 1.
  const int mZ = static_cast<int>((static_cast<float>(sz) - 0.5f) * 0.5f);

  // Slides the footprint just far enough to end at the edge it crosses. With a flat row of 5
  // cells, target 4 and size 3, it would cover 3 to 5; tx becomes 4 + 1 + 1 - 3 = 3, so it covers
  // 2 to 4.
  if (tx - mX < minX) {
    tx = minX + mX;
  } else if (tx - mX + sx - 1 > maxX) {
    tx = maxX + mX + 1 - sx;
  }
  if (tz - mZ < minZ) {
    tz = minZ + mZ;
  } else if (tz - mZ + sz - 1 > maxZ) {
    tz = maxZ + mZ + 1 - sz;
  }

  const int x0 = tx - mX, z0 = tz - mZ;
  // An item longer than the range can still stick out after the slide, so the bounds are tested
  // last. Refusing sizes below 1 also guarantees that a returned block has the corner cells its
  // users index without asking.
  if (sx < 1 || sz < 1 || x0 < 0 || z0 < 0 || x0 + sx > width || z0 + sz > depth) return std::nullopt;
  GridBlock block(static_cast<size_t>(sx), std::vector<GridPtr>(static_cast<size_t>(sz)));
  for (int j = 0; j < sx; ++j)
    for (int k = 0; k < sz; ++k) block[j][k] = basket.GetGridPtr(x0 + j, z0 + k);
  return block;
}

// Needs a block with at least one cell, which GetGirdsFilledByObj guarantees for each block it
// returns.
bool ObjectRaycaster::IsGridsSameHeight(const GridBlock& grids) {
  const int h = grids[0][0]->height;
  for (const auto& column : grids)
    for (const GridPtr& cell : column)
      if (cell->height != h) return false;
  return true;
}

void ObjectRaycaster::CheckActiceFx() {
  // Every test must pass for the effect and none has side effects, so the
  // cheap ones go first: the span from the corners kept with the list, then
  // the walk over the stroke's items.
  if (usedGridElementsForActiveFx.empty() || !currentBasket) return;
  const auto& [min, max] = usedGridElementsForActiveFx.corners();
  const size_t n = listPlaceableObject.size();
  // A single item never fires the effect, even if it reaches from edge to edge by itself.
  if (n < 2) return;

  const Basket& basket = *currentBasket;
  // The borders are compared exactly, without tolerance, and one axis is enough. Only the corners
  // count; cells left empty between them are not noticed here.
  const bool acrossX = min.x == basket.minLocalPos.x && max.x == basket.maxLocalPos.x;
  const bool acrossZ = min.z == basket.minLocalPos.z && max.z == basket.maxLocalPos.z;
  if (!acrossX && !acrossZ) return;

  // Neighbouring pivots within the tolerance on world x, or on world z; an
  // item destroyed since it was placed stops the check.
  bool alongX = true, alongZ = true;
  glm::vec3 previous(0.f);
  for (size_t i = 0; i < n; ++i) {
    const PlaceableObject* item = listPlaceableObject[i].get();
    if (!item) return;
    const glm::vec3 pivot = item->transform().position();
    if (i > 0) {
      // Each pivot is compared with the one before it, not with the first, so small steps may add
      // up: x values 0, 0.08 and 0.16 still count as one line.
      alongX = alongX && !(std::fabs(previous.x - pivot.x) > kLineTolerance);
      alongZ = alongZ && !(std::fabs(previous.z - pivot.z) > kLineTolerance);
    }
    previous = pivot;
  }
  if (!alongX && !alongZ) return;

  if (onActiceGutChop.HasSubscribers()) onActiceGutChop.Raise();
  links::PlayBonusSound();
  // Emptying both lists makes the next effect need at least two more items. usedGridElements is
  // kept, so the cells of this line stay closed until the next stroke.
  usedGridElementsForActiveFx.clear();
  listPlaceableObject.clear();
}

// The list must not be empty, since its first cell seeds both corners.
std::pair<glm::vec3, glm::vec3> ObjectRaycaster::GetMinMaxGirdsInList(const std::vector<GridPtr>& grids) {
  std::pair<glm::vec3, glm::vec3> corners{grids.front()->localPosition, grids.front()->localPosition};
  for (const GridPtr& cell : grids) FoldCorner(corners, cell->localPosition);
  return corners;
}

// --- removing ---

void ObjectRaycaster::TryRemovingObject() {
  const auto hit = CastPointer(placeableObjectsMask);
  if (!hit || !hit->collider) return;
  TryRemovingObject(hit->collider->gameObject().GetComponent<PlaceableObject>());
}

bool ObjectRaycaster::TryRemovingObject(PlaceableObject* item) {
  // The wobble test matters for the grid as well: SetBack does nothing for an item at rest, so
  // without it the heights below would drop while the item stayed in the basket.
  if (!item || !item->IsSet() || !item->isShaking) return false;
  const GridBlock cells = *item->GetAssociatedGridElement();
  // All cells are checked before any is changed, so a refusal halfway leaves no height lowered. If
  // the item's top is 5 and another item 2 high covers one of its cells, that cell reads 7 and the
  // removal is refused.
  for (const auto& column : cells) {
    for (const GridPtr& cell : column) {
      if (cell->height != item->GetCurrentYInBastket()) return false;
      if (usedGridElements.Contains(cell.get())) return false;
    }
  }
  for (const auto& column : cells) {
    for (const GridPtr& cell : column) {
      cell->height -= item->GetHeight();
      // Marking the cells keeps the same held touch from also taking the item underneath.
      usedGridElements.push_back(cell);
    }
  }
  item->SetBack();
  if (onPlaceableObjectRemoved.HasSubscribers()) onPlaceableObjectRemoved.Raise();
  links::ActiveTutorial(5);

  // On a bonus level items may be spread over several baskets, so the container is asked;
  // elsewhere only the current basket counts. The calls after this test run once no item is left.
  if (links::IsBonusLevel()) {
    if (BasketContainer::I && BasketContainer::I->HavePlaceableObject()) return true;
  } else if (!currentBasket || currentBasket->HavePlaceableObject()) {
    return true;
  }
  links::ActiveRemoveBtn(false);
  links::ComplteTutorial();
  links::RemovePlaceableObjectButtonCallback();
  return true;
}

// --- modes ---

void ObjectRaycaster::SetFillingState() {
  // Set before the event is raised, so subscribers that read placingState see the new mode.
  placingState = PlacingState::Filling;
  if (onFillingStateSet.HasSubscribers()) onFillingStateSet.Raise();
  if (currentBasket) currentBasket->StopShakingObjects();
}

void ObjectRaycaster::SetRemovingState() {
  links::OnRemove();
  placingState = PlacingState::Removing;
  if (onRemovingStateSet.HasSubscribers()) onRemovingStateSet.Raise();
  if (links::IsBonusLevel()) {
    if (BasketContainer::I)
      for (const auto& b : BasketContainer::I->Baskets())
        if (b) b->StartShakingObjects();
  } else if (currentBasket) {
    currentBasket->StartShakingObjects();
  }
}

void ObjectRaycaster::SwitchPlacingState() {
  if (placingState == PlacingState::Removing) {
    SetFillingState();
  } else {
    SetRemovingState();
  }
}

// Choosing a tray also leaves removing mode, so the next touch places an item.
void ObjectRaycaster::PlaceableObjectsBasketSelectedCallback(PlaceableObjectsBasket* placeableObjectsBasket) {
  currentPlaceableObjectsBasket = placeableObjectsBasket;
  SetFillingState();
}

void ObjectRaycaster::PlaceableObjectsBasketDeSelectedCallback() {
  currentPlaceableObjectsBasket = nullptr;
}

// Writes the mode directly, so no event is raised and no item is visited. With currentBasket
// empty, a flight callback that still arrives has no basket to unselect.
void ObjectRaycaster::OnNextLevel() {
  placingState = PlacingState::Filling;
  currentBasket = nullptr;
  currentPlaceableObjectsBasket = nullptr;
}

}  // namespace game

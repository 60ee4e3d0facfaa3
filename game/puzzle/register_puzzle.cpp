/*
 * Enters the puzzle's component classes in the process-wide type registry, each under a string
 * equal to its class name.
 */
#include "game/puzzle/register_puzzle.h"

#include "engine/scene/type_info.h"
#include "game/puzzle/basket.h"
#include "game/puzzle/basket_container.h"
#include "game/puzzle/object_raycaster.h"
#include "game/puzzle/placeable_object.h"
#include "game/puzzle/placeable_objects_basket.h"
#include "game/puzzle/placeable_objects_baskets_parent.h"
#include "game/puzzle/placement_ghost.h"
#include "game/puzzle/rewarded_box.h"

namespace game {

void RegisterPuzzleTypes() {
  auto& registry = engine::TypeRegistry::Global();
  // The string is written out by hand and does not follow the class: renaming the C++ type leaves
  // the registered name as it was, while editing the string changes the name the type is
  // registered under.
  registry.Register<Basket>("Basket");
  registry.Register<RewardedBox>("RewardedBox");
  registry.Register<BasketContainer>("BasketContainer");
  registry.Register<PlaceableObject>("PlaceableObject");
  registry.Register<PlaceableObjectsBasket>("PlaceableObjectsBasket");
  registry.Register<PlaceableObjectsBasketsParent>("PlaceableObjectsBasketsParent");
  registry.Register<ObjectRaycaster>("ObjectRaycaster");
  registry.Register<PlacementGhost>("PlacementGhost");
}

}  // namespace game

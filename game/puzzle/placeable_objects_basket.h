// One tray of the item carousel: its holder keeps the tray's free items, in
// the order they are handed out.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace game {

class PlaceableObject;

class PlaceableObjectsBasket : public engine::Component {
 public:
  // The tray holder; its children are the tray's items.
  engine::Ref<engine::GameObject> placeableObjectsContainer;
  int initialPlaceableObjectsCount = 0;

  static void Reflect(engine::TypeBuilder<PlaceableObjectsBasket>& t);

  // The first child of the holder whose item is not set, or null.
  PlaceableObject* GetPlaceableObject() const;
};

}  // namespace game

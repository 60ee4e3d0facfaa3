#include "game/puzzle/placeable_objects_basket.h"

#include "game/puzzle/placeable_object.h"

namespace game {

void PlaceableObjectsBasket::Reflect(engine::TypeBuilder<PlaceableObjectsBasket>& t) {
  t.Field("placeableObjectsContainer", &PlaceableObjectsBasket::placeableObjectsContainer);
}

PlaceableObject* PlaceableObjectsBasket::GetPlaceableObject() const {
  if (!placeableObjectsContainer) return nullptr;
  const engine::Transform& holder = placeableObjectsContainer->transform();
  for (int i = 0; i < holder.childCount(); ++i) {
    auto* item = holder.GetChild(i)->gameObject().GetComponent<PlaceableObject>();
    if (item && !item->IsSet()) return item;
  }
  return nullptr;
}

}  // namespace game

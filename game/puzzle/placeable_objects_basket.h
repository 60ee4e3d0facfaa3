// One tray of the item carousel: its holder keeps the tray's free items, in
// the order they are handed out. Selecting lifts (and, outside bonus levels,
// tilts) the tray towards the player.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace game {

class PlaceableObject;

class PlaceableObjectsBasket : public engine::Component {
 public:
  // The tray holder; its children are the tray's items.
  engine::Ref<engine::GameObject> placeableObjectsContainer;
  // Children of the holder at the tray's first frame.
  int initialPlaceableObjectsCount = 0;
  // Shown while the tray is selected (may be absent); set in the scene.
  engine::Ref<engine::GameObject> highlight;

  static void Reflect(engine::TypeBuilder<PlaceableObjectsBasket>& t);

  // Lifts and tilts the tray and shows its highlight; sound, tutorial step 2
  // and a haptic pulse.
  void Select();
  // Puts the tray back down and hides its highlight; sound only.
  void Deselect();
  // The movements alone, silent: up and (outside bonus levels) tilted towards
  // the player, or back down flat.
  void Lift();
  void Lower();
  bool lifted() const { return lifted_; }

  // The first child of the holder whose item is not set, or null.
  PlaceableObject* GetPlaceableObject() const;

  // The share of the tray's items that now stand in baskets:
  // 1 - children / initialPlaceableObjectsCount.
  float GetCompletionPercent() const;
  // How many of the tray's items now stand in baskets: the numerator of the
  // share above, exact.
  int PlacedCount() const { return initialPlaceableObjectsCount - HolderCount(); }

 protected:
  void Start() override;

 private:
  int HolderCount() const;

  bool lifted_ = false;
};

}  // namespace game

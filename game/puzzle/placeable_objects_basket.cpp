/*
 * Raises and lowers one tray and works out its progress from the number of children left in its
 * holder. There is no separate counter: PlaceableObject::Set moves an item out of the holder and
 * SetBack returns it, so the child count follows by itself. Start takes the reference count, which
 * therefore has to happen before the first item leaves.
 */
#include "game/puzzle/placeable_objects_basket.h"

#include "engine/tween/tween.h"
#include "game/puzzle/placeable_object.h"
#include "game/puzzle/puzzle_links.h"

namespace game {

namespace {
constexpr float kLiftHeight = 2.f;
constexpr float kLiftSeconds = 0.3f;
constexpr glm::vec3 kTilt{30.f, 0.f, 0.f};
}  // namespace

void PlaceableObjectsBasket::Reflect(engine::TypeBuilder<PlaceableObjectsBasket>& t) {
  t.Field("placeableObjectsContainer", &PlaceableObjectsBasket::placeableObjectsContainer)
      .Field("highlight", &PlaceableObjectsBasket::highlight);
}

void PlaceableObjectsBasket::Start() {
  initialPlaceableObjectsCount = HolderCount();
}

int PlaceableObjectsBasket::HolderCount() const {
  return placeableObjectsContainer ? placeableObjectsContainer->transform().childCount() : 0;
}

void PlaceableObjectsBasket::Select() {
  links::PlaySortSound();
  links::ActiveTutorial(2);
  Lift();
  if (engine::GameObject* h = highlight.get()) h->SetActive(true);
  links::Haptic();
}

void PlaceableObjectsBasket::Deselect() {
  links::PlaySortSound();
  Lower();
  if (engine::GameObject* h = highlight.get()) h->SetActive(false);
}

void PlaceableObjectsBasket::Lift() {
  engine::Transform& t = transform();
  // Stops a movement still under way, so that a quick Lift after Lower does not leave two tweens
  // pulling the tray in opposite directions.
  engine::tween::Kill(t);
  engine::tween::LocalMoveY(t, kLiftHeight, kLiftSeconds);
  // Bonus levels keep their trays flat.
  if (!links::IsBonusLevel()) engine::tween::Rotate(t, kTilt, kLiftSeconds);
  // Changes at once rather than when the tween ends, so lifted() tells where the tray is heading.
  lifted_ = true;
}

void PlaceableObjectsBasket::Lower() {
  engine::Transform& t = transform();
  engine::tween::Kill(t);
  engine::tween::LocalMoveY(t, 0.f, kLiftSeconds);
  if (!links::IsBonusLevel()) engine::tween::Rotate(t, glm::vec3(0.f), kLiftSeconds);
  lifted_ = false;
}

PlaceableObject* PlaceableObjectsBasket::GetPlaceableObject() const {
  if (!placeableObjectsContainer) return nullptr;
  const engine::Transform& holder = placeableObjectsContainer->transform();
  for (int i = 0; i < holder.childCount(); ++i) {
    auto* item = holder.GetChild(i)->gameObject().GetComponent<PlaceableObject>();
    // Children without the component are passed over here, yet HolderCount still counts them.
    if (item && !item->IsSet()) return item;
  }
  return nullptr;
}

float PlaceableObjectsBasket::GetCompletionPercent() const {
  // Trays are made with at least one item; one that was not counts as empty.
  if (initialPlaceableObjectsCount <= 0) return 1.f;
  // With 4 items at the start and 3 left, this gives 1 - 3/4 = 0.25.
  return 1.f - static_cast<float>(HolderCount()) / static_cast<float>(initialPlaceableObjectsCount);
}

}  // namespace game

#include "game/puzzle/placeable_objects_baskets_parent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"
#include "game/puzzle/object_raycaster.h"
#include "game/puzzle/placeable_objects_basket.h"
#include "game/puzzle/puzzle_links.h"

namespace game {

namespace {
// Share of the remaining distance to the target covered each frame.
constexpr float kApproach = 0.05f;
constexpr float kSlideSeconds = 0.5f;
}  // namespace

void PlaceableObjectsBasketsParent::Reflect(engine::TypeBuilder<PlaceableObjectsBasketsParent>& t) {
  t.Field("sensitivity", &PlaceableObjectsBasketsParent::sensitivity)
      .Field("_space", &PlaceableObjectsBasketsParent::_space)
      .Field("canScroll", &PlaceableObjectsBasketsParent::canScroll)
      .Field("clickDetectionThreshold", &PlaceableObjectsBasketsParent::clickDetectionThreshold)
      .Field("placeableObjectsBasketMask", &PlaceableObjectsBasketsParent::placeableObjectsBasketMask);
}

void PlaceableObjectsBasketsParent::Awake() {
  connections += ObjectRaycaster::onPlaceableObjectSet.Connect(
      this, &PlaceableObjectsBasketsParent::UpdateCompletionPercent);
  connections += ObjectRaycaster::onPlaceableObjectRemoved.Connect(
      this, &PlaceableObjectsBasketsParent::UpdateCompletionPercent);
  connections +=
      ObjectRaycaster::onPlaceableObjectSet.Connect(this, &PlaceableObjectsBasketsParent::FollowSelectedTray);
  connections += ObjectRaycaster::onPlaceableObjectRemoved.Connect(
      this, &PlaceableObjectsBasketsParent::FollowSelectedTray);
}

void PlaceableObjectsBasketsParent::Start() {
  mainCamera = engine::Camera::main(world());
  targetPosition = transform().position();
  PlaceBaskets();
}

void PlaceableObjectsBasketsParent::PlaceBaskets() {
  const engine::Transform& row = transform();
  if (row.childCount() == 0) return;
  const glm::vec3 first = row.GetChild(0)->position();
  for (int i = 0; i < row.childCount(); ++i)
    row.GetChild(i)->setPosition(first + static_cast<float>(i) * _space * glm::vec3(-1.f, 0.f, 0.f));
}

void PlaceableObjectsBasketsParent::UpdateCompletionPercent() {
  const engine::Transform& row = transform();
  const int count = row.childCount();
  if (count == 0) return;
  // The shares are summed as one fraction of whole counts: shares such as 1/3
  // and 2/3 summed in single precision give 0.49999997, a star short of the
  // exact half. The exact mean, rounded once, meets every threshold that it
  // reaches (0.25, 0.5 and 1 are exact in binary).
  std::int64_t num = 0, den = 1;
  for (int i = 0; i < count; ++i) {
    const auto* tray = row.GetChild(i)->gameObject().GetComponent<PlaceableObjectsBasket>();
    if (!tray) continue;
    // A tray made without items counts as empty, as its own share does.
    const std::int64_t n = std::max(tray->initialPlaceableObjectsCount, 1);
    const std::int64_t placed = tray->initialPlaceableObjectsCount > 0 ? tray->PlacedCount() : 1;
    const std::int64_t common = std::lcm(den, n);
    num = num * (common / den) + placed * (common / n);
    den = common;
  }
  const auto percent = static_cast<float>(static_cast<double>(num) /
                                          static_cast<double>(den * static_cast<std::int64_t>(count)));
  links::ReportPercentComplete(percent);
}

void PlaceableObjectsBasketsParent::FollowSelectedTray() {
  // The selected tray lies down once it has nothing left to hand out (lifted,
  // it would show its empty underside) and rises again when an item taken out
  // of a basket comes back to it. It stays the selected tray throughout.
  PlaceableObjectsBasket* tray = currentBasket.get();
  if (!tray) return;
  const bool hasItem = tray->GetPlaceableObject() != nullptr;
  if (tray->lifted() && !hasItem) tray->Lower();
  if (!tray->lifted() && hasItem) tray->Lift();
}

void PlaceableObjectsBasketsParent::Update() {
  // The lobby, the complete screen and popups freeze the row where it is.
  if (!links::OnGameScreen() || !canScroll) return;
  Scroll();
  engine::Transform& row = transform();
  row.setPosition(glm::mix(row.position(), targetPosition, kApproach));
  TapSelection();
}

void PlaceableObjectsBasketsParent::Scroll() {
  const engine::Input* input = engine::Input::Of(world());
  if (!input) return;
  const engine::Transform& row = transform();
  const glm::vec2 pointer = input->mousePosition();
  const glm::ivec2 screen = world().screenSize();
  if (input->GetMouseButtonDown()) {
    // Only the bottom third scrolls, over the interface or not.
    if (pointer.y < static_cast<float>(screen.y / 3)) {
      clickedMouseX = pointer.x;
      clickedScrollX = row.position().x;
      scrolling = true;
    }
  } else if (input->GetMouseButton() && scrolling) {
    float c = clickedScrollX - (pointer.x - clickedMouseX) * sensitivity / static_cast<float>(screen.x);
    c = std::clamp(c, 0.f, _space * static_cast<float>(std::max(TrayCount() - 1, 0)));
    // Whole tray spacings, towards the first tray: the row steps, not glides.
    const glm::vec3 here = row.position();
    targetPosition = {_space * std::trunc(c / _space), here.y, here.z};
  } else if (input->GetMouseButtonUp() && scrolling) {
    scrolling = false;
  }
}

void PlaceableObjectsBasketsParent::TapSelection() {
  const engine::Input* input = engine::Input::Of(world());
  if (!input) return;
  const engine::EventSystem* events = engine::EventSystem::Of(world());
  const bool overInterface = events && events->IsPointerOverGameObject();
  const double now = world().time().time();
  if (input->GetMouseButtonDown()) pressOnTray_ = false;
  if (input->GetMouseButtonDown() && !overInterface) {
    engine::Camera* cam = mainCamera.get();
    if (!cam) return;
    const auto hit = engine::Physics::Raycast(world(), cam->ScreenPointToRay(input->mousePosition()),
                                              kRayLength, placeableObjectsBasketMask);
    if (!hit || !hit->collider) return;
    potentialSelectedBasket = hit->collider->gameObject().GetComponent<PlaceableObjectsBasket>();
    pressOnTray_ = true;
    selectionTimer_ = now;
    basketSelectionTimer = static_cast<float>(selectionTimer_);
  } else if (input->GetMouseButtonUp() && potentialSelectedBasket) {
    selectionTimer_ = now - selectionTimer_;
    basketSelectionTimer = static_cast<float>(selectionTimer_);
    // The press length of a release after a tap, without a new press on a
    // tray, is measured from the tap's press length, not from a press: in
    // the first moments of a run it would pass for a tap and deselect.
    const bool tap = pressOnTray_ && basketSelectionTimer <= clickDetectionThreshold;
    pressOnTray_ = false;
    if (!tap) {
      potentialSelectedBasket = nullptr;
      return;
    }
    OnTap(potentialSelectedBasket.get());
  }
}

void PlaceableObjectsBasketsParent::OnTap(PlaceableObjectsBasket* tapped) {
  if (PlaceableObjectsBasket* current = currentBasket.get()) current->Deselect();
  if (tapped != currentBasket.get()) {
    currentBasket = tapped;
    tapped->Select();
    // The tapped tray slides to where the first tray stands.
    engine::Transform& row = transform();
    const float x = _space * static_cast<float>(tapped->transform().GetSiblingIndex());
    targetPosition = {x, row.position().y, row.position().z};
    engine::tween::MoveX(row, x, kSlideSeconds);
    if (onPlaceableObjectsBasketSelected.HasSubscribers()) onPlaceableObjectsBasketSelected.Raise(tapped);
  } else {
    currentBasket = nullptr;
    if (onPlaceableObjectsBasketDeSelected.HasSubscribers()) onPlaceableObjectsBasketDeSelected.Raise();
  }
}

}  // namespace game

#include "game/puzzle/basket.h"

#include "engine/log/log.h"
#include "engine/scene/world.h"
#include "game/puzzle/object_raycaster.h"
#include "game/puzzle/placeable_object.h"
#include "game/puzzle/puzzle_links.h"

namespace game {

void Basket::Reflect(engine::TypeBuilder<Basket>& t) {
  t.Field("width", &Basket::width, engine::IntRange{1, kMaxCells})
      .Field("depth", &Basket::depth, engine::IntRange{1, kMaxCells})
      .Field("height", &Basket::height, engine::IntRange{1, kMaxHeight})
      .Field("placeableObjectsParent", &Basket::placeableObjectsParent)
      .Field("colliderForSelection", &Basket::colliderForSelection)
      .Field("_isLock", &Basket::_isLock)
      .Field("_rewardedBox", &Basket::_rewardedBox);
}

void Basket::Awake() {
  ObjectRaycaster::onFillingStateSet.Subscribe(this, &Basket::StopShakingObjects);
  ObjectRaycaster::onBasketBackOnShelf.Subscribe(this, &Basket::StopShakingObjects);
}

void Basket::OnDestroy() {
  ObjectRaycaster::onFillingStateSet.Unsubscribe(this, &Basket::StopShakingObjects);
  ObjectRaycaster::onBasketBackOnShelf.Unsubscribe(this, &Basket::StopShakingObjects);
}

void Basket::Start() {
  initialPosition = transform().position();
  initialRotation = transform().rotation();
  ConfigureGrid();
  if (_isLock) {
    if (!_rewardedBox) {
      _isLock = false;
    } else {
      _rewardedBox->gameObject().SetActive(true);
    }
  }
}

void Basket::ConfigureGrid() {
  const float g = gridSize;
  gridElements.assign(static_cast<size_t>(width), std::vector<GridPtr>(static_cast<size_t>(depth)));
  // One expression per axis, in single precision, so that every cell of an
  // index gets the very same bits.
  for (int x = 0; x < width; ++x) {
    for (int z = 0; z < depth; ++z) {
      const float lx =
          g * 0.5f - g * static_cast<float>(width) * 0.5f + g * static_cast<float>(width - 1 - x);
      const float lz =
          g * 0.5f - g * static_cast<float>(depth) * 0.5f + g * static_cast<float>(depth - 1 - z);
      gridElements[x][z] = std::make_shared<Grid>(glm::vec3(lx, 0.f, lz), 0);
    }
  }
  maxLocalPos = gridElements[0][0]->localPosition;
  minLocalPos = gridElements[width - 1][depth - 1]->localPosition;
}

glm::ivec2 Basket::GetPosClosestGridElement(const glm::vec3& clickedWorldPos) const {
  float best = 500000.f;
  glm::ivec2 result(0, 0);
  for (int x = 0; x < width; ++x) {
    for (int z = 0; z < depth; ++z) {
      const float d = glm::distance(clickedWorldPos, GetGridElementWorldPosition(*gridElements[x][z]));
      if (d < best) {
        best = d;
        result = {x, z};
      }
    }
  }
  return result;
}

Grid& Basket::GetClosestGridElement(const glm::vec3& clickedWorldPos) const {
  const glm::ivec2 p = GetPosClosestGridElement(clickedWorldPos);
  return GetGrid(p.x, p.y);
}

glm::vec3 Basket::GetGridElementWorldPosition(const Grid& gridElement) const {
  return transform().TransformPoint(gridElement.localPosition);
}

bool Basket::HavePlaceableObject() const {
  if (!placeableObjectsParent) return false;
  return placeableObjectsParent->GetComponentInChildren<PlaceableObject>() != nullptr;
}

namespace {
template <typename F>
void ForEachItem(engine::GameObject* holder, F&& f) {
  if (!holder) return;
  engine::Transform& t = holder->transform();
  for (int i = 0; i < t.childCount(); ++i)
    if (auto* item = t.GetChild(i)->gameObject().GetComponent<PlaceableObject>()) f(*item);
}
}  // namespace

void Basket::StartShakingObjects() {
  ForEachItem(placeableObjectsParent.get(), [](PlaceableObject& item) { item.StartShaking(); });
}

void Basket::StopShakingObjects() {
  ForEachItem(placeableObjectsParent.get(), [](PlaceableObject& item) { item.StopShaking(); });
}

void Basket::Select() {
  if (colliderForSelection) colliderForSelection->setEnabled(false);
  if (!links::IsBonusLevel()) links::PlayOpenSound();
  links::ActiveTutorial(1);
}

void Basket::Unselect() {
  if (colliderForSelection) colliderForSelection->setEnabled(true);
}

void Basket::UnLock() {
  engine::Ref<Basket> self(this);
  links::ShowRewardVideo(
      [self] {
        if (self) self->OnUnlockRewarded();
      },
      "unlock_basket");
}

void Basket::OnUnlockRewarded() {
  _isLock = false;
  if (_rewardedBox) _rewardedBox->Open();
}

// --- RewardedBox ---

void RewardedBox::Reflect(engine::TypeBuilder<RewardedBox>& t) {
  t.Field("_chain1Animator", &RewardedBox::_chain1Animator)
      .Field("_chain2Animator", &RewardedBox::_chain2Animator)
      .Field("_lockAnimator", &RewardedBox::_lockAnimator)
      .Method("DelayHide", &RewardedBox::DelayHide);
}

void RewardedBox::Open() {
  for (auto* animator : {_chain1Animator.get(), _chain2Animator.get(), _lockAnimator.get()})
    if (animator) animator->SetBool("Open", true);
  Invoke("DelayHide", 2.5f);
}

void RewardedBox::DelayHide() {
  gameObject().SetActive(false);
}

// --- BasketContainer ---

void BasketContainer::Reflect(engine::TypeBuilder<BasketContainer>& t) {
  t.Method("DebugTest", &BasketContainer::DebugTest);
}

void BasketContainer::Awake() {
  I = this;
  baskets_.clear();
  for (Basket* b : gameObject().GetComponentsInChildren<Basket>()) baskets_.emplace_back(b);
}

bool BasketContainer::HavePlaceableObject() const {
  for (const auto& b : baskets_)
    if (b && b->HavePlaceableObject()) return true;
  return false;
}

void BasketContainer::DebugTest() {
  engine::log::Info(HavePlaceableObject() ? "True" : "False");
}

}  // namespace game

#include "game/puzzle/basket.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/world.h"
#include "game/puzzle/object_raycaster.h"
#include "game/puzzle/placeable_object.h"
#include "game/puzzle/puzzle_links.h"
#include "game/puzzle/rewarded_box.h"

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
  connections += ObjectRaycaster::onFillingStateSet.Connect(this, &Basket::StopShakingObjects);
  connections += ObjectRaycaster::onBasketBackOnShelf.Connect(this, &Basket::StopShakingObjects);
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

namespace {

// Within this many cells of the grid (squared) and with world coordinates
// under this many cells, rounding cannot blur which cell is nearest: every
// cell outside the four around the point is farther by a margin far above
// the rounding of the distances. Elsewhere the full scan decides; a ray's hit
// on the basket's opening is always well inside.
constexpr float kNearbyCells2 = 32.f * 32.f;
constexpr float kWorldCells = 1000.f;
// Relative tolerance for a placement that keeps distances in proportion.
constexpr float kSimilarity = 1e-5f;

// The scale of `m` when its linear part is a rotation times one uniform scale,
// so that the nearest cell in world space is the nearest in the basket's own
// space; 0 otherwise (a non-uniform scale of the basket or an ancestor).
float UniformScale(const glm::mat4& m) {
  const glm::vec3 a(m[0]), b(m[1]), c(m[2]);
  const float s2 = glm::dot(a, a);
  const float tolerance = kSimilarity * s2;
  const bool similar = std::abs(glm::dot(b, b) - s2) <= tolerance &&
                       std::abs(glm::dot(c, c) - s2) <= tolerance && std::abs(glm::dot(a, b)) <= tolerance &&
                       std::abs(glm::dot(a, c)) <= tolerance && std::abs(glm::dot(b, c)) <= tolerance;
  return similar && s2 > 0.f ? std::sqrt(s2) : 0.f;
}

// The indices of the cells on either side of fractional index `u` of an axis
// of `count` cells (one index past either end).
struct Around {
  int first, count;
};
Around CellsAround(float u, int count) {
  const int lo = static_cast<int>(std::floor(std::clamp(u, 0.f, static_cast<float>(count - 1))));
  return {lo, lo + 1 < count ? 2 : 1};
}

}  // namespace

glm::ivec2 Basket::GetPosClosestGridElement(const glm::vec3& clickedWorldPos) const {
  // The point in the basket's own space gives the cells around it; of those
  // (up to four) the nearest by world distance, reckoned as the full scan
  // does, in scan order, so that of two equally near cells the first wins.
  const glm::mat4 toWorld = transform().localToWorldMatrix();
  const float cell = UniformScale(toWorld) * gridSize;
  const glm::vec3 local = glm::vec3(glm::inverse(toWorld) * glm::vec4(clickedWorldPos, 1.f));
  const glm::vec3 a = glm::abs(clickedWorldPos);
  if (!(cell > 0.f) || !(std::max({a.x, a.y, a.z}) <= kWorldCells * cell))
    return GetPosClosestGridElementByScan(clickedWorldPos);
  // Cell x stands at local x = ((width - 1) / 2 - x) * gridSize; likewise z.
  const float ux = static_cast<float>(width - 1) * 0.5f - local.x / gridSize;
  const float uz = static_cast<float>(depth - 1) * 0.5f - local.z / gridSize;
  const glm::vec3 outside(ux - std::clamp(ux, 0.f, static_cast<float>(width - 1)), local.y / gridSize,
                          uz - std::clamp(uz, 0.f, static_cast<float>(depth - 1)));
  if (!(glm::dot(outside, outside) <= kNearbyCells2)) return GetPosClosestGridElementByScan(clickedWorldPos);

  const Around xs = CellsAround(ux, width), zs = CellsAround(uz, depth);
  float best = 500000.f;
  glm::ivec2 result(0, 0);
  for (int x = xs.first; x < xs.first + xs.count; ++x) {
    for (int z = zs.first; z < zs.first + zs.count; ++z) {
      const glm::vec3 p = glm::vec3(toWorld * glm::vec4(gridElements[x][z]->localPosition, 1.f));
      const float d = glm::distance(clickedWorldPos, p);
      if (d < best) {
        best = d;
        result = {x, z};
      }
    }
  }
  return result;
}

glm::ivec2 Basket::GetPosClosestGridElementByScan(const glm::vec3& clickedWorldPos) const {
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

std::vector<glm::ivec2> Basket::CellsLowestFirst() const {
  std::vector<std::pair<int, glm::ivec2>> cells;
  // The grid as built (none before ConfigureGrid).
  for (size_t x = 0; x < gridElements.size(); ++x)
    for (size_t z = 0; z < gridElements[x].size(); ++z)
      cells.push_back({gridElements[x][z]->height, {static_cast<int>(x), static_cast<int>(z)}});
  std::stable_sort(cells.begin(), cells.end(),
                   [](const auto& a, const auto& c) { return a.first < c.first; });
  std::vector<glm::ivec2> out;
  out.reserve(cells.size());
  for (const auto& entry : cells) out.push_back(entry.second);
  return out;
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
  itemsMayShake_ = true;
  ForEachItem(placeableObjectsParent.get(), [](PlaceableObject& item) { item.StartShaking(); });
}

void Basket::StopShakingObjects() {
  // Runs after every placement: with nothing wobbling it must not visit a
  // holder that may hold thousands of items.
  if (!itemsMayShake_) return;
  itemsMayShake_ = false;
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

}  // namespace game

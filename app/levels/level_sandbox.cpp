/*
 * Builds a level in a private world and plays moves on it by filling in the controller's stroke
 * state directly and calling its placing and removing operations. The constructor collects baskets
 * and trays once, and the methods address them by position in those lists. Place records each
 * success in a history and a per-tray count, which Remove and Undo wind back. Key, FreeVolume and
 * VolumeLeft condense the position so that a search can recognise repeats and drop hopeless
 * branches.
 */
#include "app/levels/level_sandbox.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace levels {

int Volume(const glm::ivec3& size) {
  return size.x * size.y * size.z;
}

LevelSandbox::LevelSandbox(const engine::Template& level, bool unlocked) {
  // Moves reach the class-level state of the sandbox's world, whatever world
  // was current before.
  engine::World::Use use(world_);
  engine::GameObject* root = level.Instantiate(world_);
  rc_ = world_.CreateObject("Controller")->AddComponent<game::ObjectRaycaster>();
  // Before the first frame the grids are built and the trays count their items.
  world_.Step(0.f);
  // With no root the lists stay empty, so Finished returns true and Key returns an empty string.
  if (!root) return;
  baskets_ = root->GetComponentsInChildren<game::Basket>(true);
  trays_ = root->GetComponentsInChildren<game::PlaceableObjectsBasket>(true);
  taken_.assign(trays_.size(), 0);
  std::map<std::tuple<int, int, int>, std::vector<int>> shapes;
  for (size_t i = 0; i < baskets_.size(); ++i) {
    const game::Basket* b = baskets_[i];
    auto& index = cellIndex_.emplace_back();
    for (int x = 0; x < b->width; ++x)
      for (int z = 0; z < b->depth; ++z) index[b->GetGridPtr(x, z).get()] = {x, z};
    // A locked basket keeps its cell index but stays out of open_, so its cells add nothing to Key
    // or FreeVolume.
    if (b->IsLock() && !unlocked) continue;
    open_.push_back(static_cast<int>(i));
    shapes[{b->width, b->depth, b->height}].push_back(static_cast<int>(i));
  }
  // Baskets 0 and 2, both 2x3x4, give the group {0, 2}; a shape that occurs once has nothing to
  // swap with.
  for (auto& [shape, group] : shapes)
    if (group.size() > 1) alike_.push_back(group);
}

LevelSandbox::~LevelSandbox() {
  // The level goes before the world's other parts, hooks and all.
  world_.Clear();
}

game::PlaceableObject* LevelSandbox::Next(int tray) const {
  return trays_[static_cast<size_t>(tray)]->GetPlaceableObject();
}

bool LevelSandbox::Finished() const {
  for (size_t t = 0; t < trays_.size(); ++t)
    if (Next(static_cast<int>(t))) return false;
  return true;
}

void LevelSandbox::Stroke(int basket) {
  rc_->currentBasket = baskets_[static_cast<size_t>(basket)];
  // A finger going down starts a new stroke: no cell is used yet.
  rc_->usedGridElements.clear();
  rc_->usedGridElementsForActiveFx.clear();
  rc_->listPlaceableObject.clear();
}

bool LevelSandbox::Place(int tray, int basket, glm::ivec2 target) {
  game::PlaceableObject* item = Next(tray);
  if (!item) return false;
  engine::World::Use use(world_);
  Stroke(basket);
  rc_->currentPlaceableObjectsBasket = trays_[static_cast<size_t>(tray)];
  // A refused touch returns before the count and history change, so callers can try cell after
  // cell without undoing.
  if (!rc_->TryPlacingObjectAt(target)) return false;
  // The pop-in ends at once: the item has its full size, as once settled.
  tweens_.Advance(1.f);
  ++taken_[static_cast<size_t>(tray)];
  placed_.push_back({item, tray, basket, target});
  return true;
}

bool LevelSandbox::Remove(int basket, game::PlaceableObject* item) {
  engine::World::Use use(world_);
  Stroke(basket);
  rc_->SetRemovingState();
  const bool removed = rc_->TryRemovingObject(item);
  // Filling mode comes back even when the removal failed, since Place does not set the mode
  // itself.
  rc_->SetFillingState();
  if (!removed) return false;
  // The item may sit anywhere in the history, not just at its end. One that Place never set has no
  // entry, and the tray counts then stay as they are.
  auto it = std::find_if(placed_.begin(), placed_.end(), [item](const Placed& p) { return p.item == item; });
  if (it != placed_.end()) {
    --taken_[static_cast<size_t>(it->tray)];
    placed_.erase(it);
  }
  return true;
}

// Place appends to the history, so several items must go back in reverse order of removal to
// restore its order.
bool LevelSandbox::PutBack(const Placed& p) {
  p.item->transform().SetSiblingIndex(0);
  return Place(p.tray, p.basket, p.target);
}

void LevelSandbox::Undo() {
  if (placed_.empty()) return;
  // A copy, because Remove erases the entry from placed_ while its fields are still needed.
  const Placed last = placed_.back();
  if (!Remove(last.basket, last.item)) return;
  // Back at the front, where the tray handed it out.
  last.item->transform().SetSiblingIndex(0);
}

glm::ivec2 LevelSandbox::IndexOf(int basket, const game::Grid* cell) const {
  const auto& index = cellIndex_[static_cast<size_t>(basket)];
  auto it = index.find(cell);
  // A cell that is not in this basket gives (-1, -1).
  return it == index.end() ? glm::ivec2(-1) : it->second;
}

// Two open 1x2 baskets with heights 0,2 and 1,0 give the bytes 0,2,1,0 whichever holds which; tray
// counts 1 and 3 then add 1,3.
std::string LevelSandbox::Key() const {
  std::vector<std::string> cells(baskets_.size());
  for (int i : open_) {
    const game::Basket* b = baskets_[static_cast<size_t>(i)];
    std::string& s = cells[static_cast<size_t>(i)];
    for (int x = 0; x < b->width; ++x)
      for (int z = 0; z < b->depth; ++z) s.push_back(static_cast<char>(b->GetGrid(x, z).height));
  }
  // Baskets of one shape are interchangeable: their contents in sorted order.
  for (const auto& group : alike_) {
    std::vector<std::string> contents;
    for (int i : group) contents.push_back(cells[static_cast<size_t>(i)]);
    std::sort(contents.begin(), contents.end());
    for (size_t k = 0; k < group.size(); ++k) cells[static_cast<size_t>(group[k])] = contents[k];
  }
  std::string key;
  for (const std::string& s : cells) key += s;
  for (int n : taken_) key.push_back(static_cast<char>(n));
  return key;
}

int LevelSandbox::FreeVolume() const {
  int free = 0;
  for (int i : open_) {
    const game::Basket* b = baskets_[static_cast<size_t>(i)];
    // A 2x2 basket of height 3 with cells at 1, 1, 0 and 3 has 2+2+3+0 = 7 left.
    for (int x = 0; x < b->width; ++x)
      for (int z = 0; z < b->depth; ++z) free += b->height - b->GetGrid(x, z).height;
  }
  return free;
}

int LevelSandbox::VolumeLeft() const {
  int left = 0;
  for (const game::PlaceableObjectsBasket* tray : trays_) {
    if (!tray->placeableObjectsContainer) continue;
    const engine::Transform& holder = tray->placeableObjectsContainer->transform();
    for (int i = 0; i < holder.childCount(); ++i)
      if (auto* item = holder.GetChild(i)->gameObject().GetComponent<game::PlaceableObject>())
        if (!item->IsSet()) left += Volume(item->size);
  }
  return left;
}

}  // namespace levels

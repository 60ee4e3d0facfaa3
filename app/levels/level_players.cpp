#include "app/levels/level_players.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/levels/level_sandbox.h"

namespace levels {
namespace {

using game::ObjectRaycaster;

// A distinct block that the tray's next item can take in a basket: its first
// cell, the height it stands on, and one touch that gives it.
struct Block {
  int tray = 0;
  int basket = 0;
  int base = 0;
  glm::ivec2 origin{0};
  glm::ivec2 touch{0};
  glm::ivec3 size{0};
};

std::vector<Block> BlocksFor(const LevelSandbox& box, int tray, int basket) {
  std::vector<Block> out;
  const game::PlaceableObject* item = box.Next(tray);
  if (!item) return out;
  game::Basket& b = *box.baskets()[static_cast<size_t>(basket)];
  std::set<std::pair<int, int>> seen;
  for (int x = 0; x < b.width; ++x) {
    for (int z = 0; z < b.depth; ++z) {
      const auto block = ObjectRaycaster::GetGirdsFilledByObj(item->size, {x, z}, b);
      if (!block || !ObjectRaycaster::IsGridsSameHeight(*block)) continue;
      const game::Grid* first = (*block)[0][0].get();
      if (first->height + item->size.y > b.GetMaxHeight()) continue;
      const glm::ivec2 origin = box.IndexOf(basket, first);
      if (!seen.insert({origin.x, origin.y}).second) continue;
      out.push_back({tray, basket, first->height, origin, {x, z}, item->size});
    }
  }
  return out;
}

// Every distinct move of the position, trays and baskets in order; a basket
// that is the twin of an earlier one in the same state is left out.
std::vector<Block> AllMoves(const LevelSandbox& box) {
  std::vector<Block> out;
  for (int t = 0; t < static_cast<int>(box.trays().size()); ++t) {
    if (!box.Next(t)) continue;
    std::vector<std::string> seen;
    for (int b : box.open()) {
      const game::Basket& basket = *box.baskets()[static_cast<size_t>(b)];
      std::string cells = std::to_string(basket.width) + "x" + std::to_string(basket.depth) + "x" +
                          std::to_string(basket.height);
      for (int x = 0; x < basket.width; ++x)
        for (int z = 0; z < basket.depth; ++z)
          cells.push_back(static_cast<char>('0' + basket.GetGrid(x, z).height));
      if (std::find(seen.begin(), seen.end(), cells) != seen.end()) continue;
      seen.push_back(std::move(cells));
      for (Block& blk : BlocksFor(box, t, b)) out.push_back(blk);
    }
  }
  return out;
}

// The sizes of the items still in trays, each once.
std::vector<glm::ivec3> SizesLeft(const LevelSandbox& box) {
  std::vector<glm::ivec3> out;
  for (const game::PlaceableObjectsBasket* tray : box.trays()) {
    if (!tray->placeableObjectsContainer) continue;
    const engine::Transform& holder = tray->placeableObjectsContainer->transform();
    for (int i = 0; i < holder.childCount(); ++i) {
      const auto* item = holder.GetChild(i)->gameObject().GetComponent<game::PlaceableObject>();
      if (item && !item->IsSet() && std::find(out.begin(), out.end(), item->size) == out.end())
        out.push_back(item->size);
    }
  }
  return out;
}

// What the lookahead player sees: every item still in a tray has a place
// somewhere, and the items do not outweigh the room.
bool EveryItemHasAPlace(const LevelSandbox& box) {
  if (box.VolumeLeft() > box.FreeVolume()) return false;
  for (const glm::ivec3& size : SizesLeft(box)) {
    bool fits = false;
    for (int b : box.open()) {
      game::Basket& basket = *box.baskets()[static_cast<size_t>(b)];
      for (int x = 0; x < basket.width && !fits; ++x) {
        for (int z = 0; z < basket.depth && !fits; ++z) {
          const auto block = ObjectRaycaster::GetGirdsFilledByObj(size, {x, z}, basket);
          fits = block && ObjectRaycaster::IsGridsSameHeight(*block) &&
                 (*block)[0][0]->height + size.y <= basket.GetMaxHeight();
        }
      }
      if (fits) break;
    }
    if (!fits) return false;
  }
  return true;
}

// First fit's move for the tray: the first basket where the item fits, on
// its lowest cell (the first such cell in the basket's order). With `careful`
// a move that leaves some item without a place is passed over. True when it
// placed.
bool FirstFitPlace(LevelSandbox& box, int tray, bool careful) {
  for (int b : box.open()) {
    const game::Basket* basket = box.baskets()[static_cast<size_t>(b)];
    for (const glm::ivec2 cell : basket->CellsLowestFirst()) {
      if (!box.Place(tray, b, cell)) continue;
      if (!careful || EveryItemHasAPlace(box)) return true;
      box.Undo();
    }
  }
  return false;
}

// The trays in the order the player looks at them.
std::vector<int> TraysInTurn(const LevelSandbox& box, TrayOrder order, int inView) {
  const int n = static_cast<int>(box.trays().size());
  std::vector<int> out;
  for (int i = 0; i < n; ++i) {
    const int t = order == TrayOrder::InView ? (inView + i) % n : i;
    if (box.Next(t)) out.push_back(t);
  }
  return out;
}

}  // namespace

namespace {

// One move of the player; `careful` passes over moves after which some item
// would have no place. True when it placed.
bool PlayerMove(LevelSandbox& box, Player player, TrayOrder order, int& inView, bool careful) {
  std::vector<int> trays = TraysInTurn(box, order, inView);
  if (player == Player::BiggestFirst)
    std::stable_sort(trays.begin(), trays.end(),
                     [&box](int a, int b) { return Volume(box.Next(a)->size) > Volume(box.Next(b)->size); });
  for (int t : trays) {
    if (FirstFitPlace(box, t, careful)) {
      inView = t;
      return true;
    }
  }
  return false;
}

// Plays first fit to the end and takes every move back; true when it
// emptied the trays.
bool FirstFitWouldFinish(LevelSandbox& box, TrayOrder order, int inView) {
  size_t made = 0;
  while (!box.Finished() && PlayerMove(box, Player::FirstFit, order, inView, false)) ++made;
  const bool finished = box.Finished();
  for (; made > 0; --made) box.Undo();
  return finished;
}

// The lookahead player's move: the first move in first fit's order after
// which first fit would finish; failing that, one after which every item
// still has a place; failing that, first fit's own.
bool LookaheadMove(LevelSandbox& box, TrayOrder order, int& inView) {
  for (int t : TraysInTurn(box, order, inView)) {
    for (int b : box.open()) {
      const game::Basket* basket = box.baskets()[static_cast<size_t>(b)];
      for (const glm::ivec2 cell : basket->CellsLowestFirst()) {
        if (!box.Place(t, b, cell)) continue;
        if (FirstFitWouldFinish(box, order, t)) {
          inView = t;
          return true;
        }
        box.Undo();
      }
    }
  }
  return PlayerMove(box, Player::FirstFit, order, inView, true) ||
         PlayerMove(box, Player::FirstFit, order, inView, false);
}

}  // namespace

bool PlayerFinishes(const engine::Template& level, Player player, TrayOrder order, bool unlocked) {
  LevelSandbox box(level, unlocked);
  if (box.open().empty()) return false;
  int inView = 0;
  while (!box.Finished()) {
    const bool placed = player == Player::Lookahead ? LookaheadMove(box, order, inView)
                                                    : PlayerMove(box, player, order, inView, false);
    if (!placed) return false;
  }
  return true;
}

namespace {

// Bounded searches over the level's positions: whether a position can still
// be completed, and the distinct packings that complete the level.
class Counter {
 public:
  Counter(LevelSandbox& box) : box_(box) {}

  // 1: completes, 0: cannot, -1: the budget ran out first.
  int Solvable(size_t budget) {
    left_ = budget;
    return Solve();
  }

  // Distinct packings, up to `cap`, within `budget` positions; false when
  // it stopped early.
  bool Packings(size_t budget, int cap, int& count) {
    left_ = budget;
    cap_ = cap;
    stopped_ = false;
    Enumerate();
    count = static_cast<int>(packings_.size());
    return !stopped_;
  }

 private:
  int Solve() {
    if (box_.Finished()) return 1;
    if (box_.VolumeLeft() > box_.FreeVolume()) return 0;
    std::string key = box_.Key();
    if (dead_.count(key)) return 0;
    if (alive_.count(key)) return 1;
    if (left_ == 0) return -1;
    --left_;
    bool unknown = false;
    for (const Block& m : AllMoves(box_)) {
      if (!box_.Place(m.tray, m.basket, m.touch)) continue;
      const int r = Solve();
      box_.Undo();
      if (r == 1) {
        alive_.insert(std::move(key));
        return 1;
      }
      if (r < 0) unknown = true;
      if (left_ == 0) break;
    }
    if (unknown || left_ == 0) return -1;
    dead_.insert(std::move(key));
    return 0;
  }

  // The packing so far as text: the shapes and where they stand, sorted, and
  // how far each tray has been emptied.
  std::string Layout() const {
    std::vector<std::string> parts;
    for (const Block& b : path_)
      parts.push_back(std::to_string(b.basket) + ":" + std::to_string(b.origin.x) + "," +
                      std::to_string(b.origin.y) + "," + std::to_string(b.base) + ":" +
                      std::to_string(b.size.x) + std::to_string(b.size.y) + std::to_string(b.size.z));
    std::sort(parts.begin(), parts.end());
    std::string s;
    for (const std::string& p : parts) s += p + ";";
    return s;
  }

  // True when the position can be completed (as far as it looked).
  bool Enumerate() {
    if (stopped_) return false;
    if (box_.Finished()) {
      packings_.insert(Layout());
      if (static_cast<int>(packings_.size()) >= cap_) stopped_ = true;
      return true;
    }
    if (box_.VolumeLeft() > box_.FreeVolume()) return false;
    const std::string key = box_.Key();
    if (dead_.count(key)) return false;
    std::string layout = Layout();
    for (int n : TakenCounts()) layout.push_back(static_cast<char>('a' + n));
    if (auto it = seen_.find(layout); it != seen_.end()) return it->second;
    if (left_ == 0) {
      stopped_ = true;
      return false;
    }
    --left_;
    // A short proof first: most of a tight level's positions lead nowhere,
    // and the proof's memory of them prunes whole subtrees at once.
    {
      const size_t saved = left_;
      left_ = kPruneStates;
      const int solvable = Solve();
      left_ = saved;
      if (solvable == 0) {
        seen_[layout] = false;
        return false;
      }
    }
    bool completes = false;
    for (const Block& m : AllMoves(box_)) {
      if (!box_.Place(m.tray, m.basket, m.touch)) continue;
      path_.push_back(m);
      completes = Enumerate() || completes;
      path_.pop_back();
      box_.Undo();
      if (stopped_) break;
    }
    if (!stopped_) {
      seen_[layout] = completes;
      if (!completes) dead_.insert(key);
    }
    return completes;
  }

  std::vector<int> TakenCounts() const {
    std::vector<int> out(box_.trays().size(), 0);
    for (const auto& p : box_.placed()) ++out[static_cast<size_t>(p.tray)];
    return out;
  }

  static constexpr size_t kPruneStates = 300;

  LevelSandbox& box_;
  size_t left_ = 0;
  int cap_ = 0;
  bool stopped_ = false;
  std::unordered_set<std::string> dead_, alive_;
  std::unordered_map<std::string, bool> seen_;
  std::set<std::string> packings_;
  std::vector<Block> path_;
};

}  // namespace

PlayerReport MeasurePlayers(const engine::Template& level, const PlayerOptions& options) {
  PlayerReport r;
  for (int o = 0; o < 2; ++o) {
    const auto order = static_cast<TrayOrder>(o);
    r.firstFit[o] = PlayerFinishes(level, Player::FirstFit, order);
    r.biggestFirst[o] = PlayerFinishes(level, Player::BiggestFirst, order);
    r.lookahead[o] = PlayerFinishes(level, Player::Lookahead, order);
  }
  LevelSandbox box(level);
  r.hasLock = box.open().size() < box.baskets().size();
  if (r.hasLock) r.firstFitUnlocked = PlayerFinishes(level, Player::FirstFit, TrayOrder::Row, true);
  if (box.open().empty()) return r;
  {
    Counter counter(box);
    r.packingsCapped = !counter.Packings(options.packingStates, options.packingCap, r.packings);
  }
  Counter counter(box);
  for (const Block& m : AllMoves(box)) {
    if (!box.Place(m.tray, m.basket, m.touch)) continue;
    ++r.firstMoves;
    const int solvable = counter.Solvable(options.firstMoveStates);
    r.fatalFirstMoves += solvable == 0;
    r.unknownFirstMoves += solvable < 0;
    box.Undo();
  }
  return r;
}

}  // namespace levels

#include "app/levels/level_solver.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <tuple>
#include <unordered_set>

#include "app/levels/level_sandbox.h"

namespace levels {
namespace {

using game::ObjectRaycaster;

// One distinct block that a tray's next item can take in a basket, with
// every touch that gives it.
struct Candidate {
  int tray = 0;
  int basket = 0;
  int base = 0;
  glm::ivec2 origin{0};
  std::vector<glm::ivec2> touches;
};

std::vector<Candidate> CandidatesFor(const LevelSandbox& box, int tray, int basket) {
  std::vector<Candidate> out;
  const game::PlaceableObject* item = box.Next(tray);
  game::Basket& b = *box.baskets()[static_cast<size_t>(basket)];
  if (!item) return out;
  std::map<std::pair<int, int>, size_t> byOrigin;
  for (int x = 0; x < b.width; ++x) {
    for (int z = 0; z < b.depth; ++z) {
      const auto block = ObjectRaycaster::GetGirdsFilledByObj(item->size, {x, z}, b);
      if (!block || !ObjectRaycaster::IsGridsSameHeight(*block)) continue;
      const game::Grid* first = (*block)[0][0].get();
      const glm::ivec2 origin = box.IndexOf(basket, first);
      auto [it, fresh] = byOrigin.try_emplace({origin.x, origin.y}, out.size());
      if (fresh) out.push_back({tray, basket, first->height, origin, {}});
      out[it->second].touches.push_back({x, z});
    }
  }
  return out;
}

std::vector<std::vector<int>> HeightsOf(const LevelSandbox& box) {
  std::vector<std::vector<int>> out;
  for (const game::Basket* b : box.baskets()) {
    auto& h = out.emplace_back();
    for (int x = 0; x < b->width; ++x)
      for (int z = 0; z < b->depth; ++z) h.push_back(b->GetGrid(x, z).height);
  }
  return out;
}

// The basket's cells as text, to tell interchangeable baskets apart.
std::string CellsOf(const game::Basket& b) {
  std::string s = std::to_string(b.width) + "x" + std::to_string(b.depth) + "x" + std::to_string(b.height);
  for (int x = 0; x < b.width; ++x)
    for (int z = 0; z < b.depth; ++z) s.push_back(static_cast<char>('0' + b.GetGrid(x, z).height));
  return s;
}

// The proof's order of moves, one per restart of the search.
enum class Order { Greedy, LargestFirst, Shuffled };

class Search {
 public:
  Search(LevelSandbox& box, const SolveOptions& options, SolveReport& report, BudgetClock& budget)
      : box_(box), options_(options), report_(report), budget_(budget), rng_(options.seed) {}

  // Restarts with other move orders and growing budgets; positions found
  // hopeless stay hopeless whatever the order, so every run builds on the
  // ones before. False when the level is unsolvable or the budget is spent.
  bool Prove() {
    size_t budget = 2000;
    for (int run = 0;; ++run) {
      order_ = static_cast<Order>(run % 3);
      runLeft_ = std::min(budget, options_.maxStates - std::min(options_.maxStates, report_.states));
      if (runLeft_ == 0) {
        report_.gaveUp = true;
        return false;
      }
      aborted_ = false;
      if (Run()) return true;
      if (budget_.Spent()) {
        report_.gaveUp = true;
        return false;
      }
      // Searched to the end without running out: nothing solves it.
      if (!aborted_) return false;
      if (run % 3 == 2) budget *= 2;
    }
  }

 private:
  bool Run() {
    if (box_.Finished()) return true;
    if (runLeft_ == 0 || budget_.Spent()) {
      aborted_ = true;
      return false;
    }
    --runLeft_;
    ++report_.states;
    // Every item takes exactly its volume, so more items than room is hopeless.
    if (box_.VolumeLeft() > box_.FreeVolume()) return false;
    std::string key = box_.Key();
    if (dead_.count(key)) return false;

    for (const Candidate& c : Ordered()) {
      if (!box_.Place(c.tray, c.basket, c.touches.front())) continue;
      path_.push_back({c.tray, c.basket, c.touches, HeightsOf(box_)});
      const bool solved = Run();
      if (solved) {
        report_.solution = path_;
        return true;
      }
      path_.pop_back();
      box_.Undo();
      if (aborted_) return false;
    }
    dead_.insert(std::move(key));
    return false;
  }

  // Greedy: the greedy player's order (trays in order, baskets in order, the
  // lowest blocks first), so that the first path tried is its game.
  // LargestFirst: the tray with the largest next item first. Shuffled: any.
  // A basket that is a twin of an earlier one in the same state is left out.
  std::vector<Candidate> Ordered() {
    std::vector<int> trays;
    for (int t = 0; t < static_cast<int>(box_.trays().size()); ++t)
      if (box_.Next(t)) trays.push_back(t);
    if (order_ == Order::LargestFirst)
      std::stable_sort(trays.begin(), trays.end(), [this](int a, int b) {
        return Volume(box_.Next(a)->size) > Volume(box_.Next(b)->size);
      });
    std::vector<Candidate> out;
    for (int t : trays) {
      std::vector<std::string> seen;
      for (int b : box_.open()) {
        std::string cells = CellsOf(*box_.baskets()[static_cast<size_t>(b)]);
        if (std::find(seen.begin(), seen.end(), cells) != seen.end()) continue;
        seen.push_back(std::move(cells));
        std::vector<Candidate> forBasket = CandidatesFor(box_, t, b);
        std::stable_sort(forBasket.begin(), forBasket.end(),
                         [](const Candidate& a, const Candidate& c) { return a.base < c.base; });
        for (Candidate& c : forBasket) out.push_back(std::move(c));
      }
    }
    if (order_ == Order::Shuffled)
      for (size_t i = out.size(); i > 1; --i) std::swap(out[i - 1], out[rng_() % i]);
    return out;
  }

  LevelSandbox& box_;
  const SolveOptions& options_;
  SolveReport& report_;
  BudgetClock& budget_;
  std::unordered_set<std::string> dead_;
  std::vector<Move> path_;
  std::mt19937 rng_;
  Order order_ = Order::Greedy;
  size_t runLeft_ = 0;
  bool aborted_ = false;
};

// Random touches that place something until the level is done or nothing
// fits; the share of plays that finish.
double RandomFinish(LevelSandbox& box, int plays, uint32_t seed, BudgetClock& budget) {
  if (plays <= 0) return 0.0;
  std::mt19937 rng(seed);
  int finished = 0;
  std::vector<std::tuple<int, int, glm::ivec2>> touches;
  for (int p = 0; p < plays; ++p) {
    for (;;) {
      if (budget.Spent()) return 0.0;
      if (box.Finished()) {
        ++finished;
        break;
      }
      touches.clear();
      for (int t = 0; t < static_cast<int>(box.trays().size()); ++t) {
        if (!box.Next(t)) continue;
        for (int b : box.open()) {
          const game::Basket* basket = box.baskets()[static_cast<size_t>(b)];
          for (int x = 0; x < basket->width; ++x)
            for (int z = 0; z < basket->depth; ++z) touches.emplace_back(t, b, glm::ivec2(x, z));
        }
      }
      // The first touch of a random order that places is an even draw among those that place.
      bool placed = false;
      for (size_t i = touches.size(); i > 0 && !placed; --i) {
        std::swap(touches[i - 1], touches[rng() % i]);
        const auto& [t, b, cell] = touches[i - 1];
        placed = box.Place(t, b, cell);
      }
      if (!placed) break;
    }
    while (!box.placed().empty()) box.Undo();
  }
  return static_cast<double>(finished) / plays;
}

// The greedy player's own move: the lowest cell of the first basket where
// the tray's next item fits.
bool GreedyPlace(LevelSandbox& box, int tray) {
  for (int b : box.open()) {
    const game::Basket* basket = box.baskets()[static_cast<size_t>(b)];
    std::vector<std::pair<int, glm::ivec2>> cells;
    for (int x = 0; x < basket->width; ++x)
      for (int z = 0; z < basket->depth; ++z) cells.push_back({basket->GetGrid(x, z).height, {x, z}});
    std::stable_sort(cells.begin(), cells.end(),
                     [](const auto& a, const auto& c) { return a.first < c.first; });
    for (const auto& cell : cells)
      if (box.Place(tray, b, cell.second)) return true;
  }
  return false;
}

// The last `count` items placed in basket `basket`, last first.
std::vector<LevelSandbox::Placed> LastIn(const LevelSandbox& box, int basket, size_t count) {
  std::vector<LevelSandbox::Placed> out;
  const auto& placed = box.placed();
  for (auto it = placed.rbegin(); it != placed.rend() && out.size() < count; ++it)
    if (it->basket == basket) out.push_back(*it);
  return out;
}

size_t CountIn(const LevelSandbox& box, int basket) {
  return static_cast<size_t>(
      std::count_if(box.placed().begin(), box.placed().end(),
                    [basket](const LevelSandbox::Placed& p) { return p.basket == basket; }));
}

int GreedyTokens(LevelSandbox& box, int maxTokens, BudgetClock& budget) {
  int tokens = 0;
  // Positions right after each repair: a repair that only swaps an item for
  // one of its shape leads back to one of them and is no repair.
  std::unordered_set<std::string> repaired;
  for (;;) {
    if (budget.Spent()) return -1;
    if (box.Finished()) return tokens;
    bool placed = false;
    for (int t = 0; t < static_cast<int>(box.trays().size()) && !placed; ++t)
      placed = box.Next(t) && GreedyPlace(box, t);
    if (placed) continue;
    if (tokens == maxTokens) return -1;
    int stuck = 0;
    while (!box.Next(stuck)) ++stuck;
    // The fewest last items of one basket whose removal lets the stuck item in.
    int bestBasket = -1;
    size_t bestCount = 0;
    size_t most = 0;
    for (int b : box.open()) most = std::max(most, CountIn(box, b));
    for (size_t k = 1; k <= most && bestBasket < 0; ++k) {
      for (int b : box.open()) {
        if (CountIn(box, b) < k) continue;
        const auto out = LastIn(box, b, k);
        for (const auto& p : out) box.Remove(p.basket, p.item);
        bool fits = GreedyPlace(box, stuck);
        if (fits) {
          fits = !repaired.count(box.Key());
          box.Undo();
        }
        // Back as they were, first placed first.
        for (auto it = out.rbegin(); it != out.rend(); ++it) box.PutBack(*it);
        if (fits) {
          bestBasket = b;
          bestCount = k;
          break;
        }
      }
    }
    if (bestBasket < 0) return -1;
    ++tokens;
    for (const auto& p : LastIn(box, bestBasket, bestCount)) box.Remove(p.basket, p.item);
    // The room was made for the stuck item: it goes in first.
    GreedyPlace(box, stuck);
    repaired.insert(box.Key());
  }
}

}  // namespace

SolveReport Solve(const engine::Template& level, const SolveOptions& options) {
  const auto started = std::chrono::steady_clock::now();
  SolveReport report;
  BudgetClock budget(options.budget);
  {
    LevelSandbox box(level);
    for (int b : box.open()) {
      const game::Basket* basket = box.baskets()[static_cast<size_t>(b)];
      report.capacity += basket->width * basket->depth * basket->height;
    }
    report.volume = box.VolumeLeft();
    for (int t = 0; t < static_cast<int>(box.trays().size()); ++t) {
      const game::PlaceableObjectsBasket* tray = box.trays()[static_cast<size_t>(t)];
      report.items +=
          tray->placeableObjectsContainer ? tray->placeableObjectsContainer->transform().childCount() : 0;
    }
    if (!box.open().empty() && !box.trays().empty()) {
      Search search(box, options, report, budget);
      report.solved = search.Prove();
    }
  }
  if (report.solved) {
    LevelSandbox random(level);
    report.randomFinish = RandomFinish(random, options.randomPlays, options.seed, budget);
    LevelSandbox greedy(level);
    report.greedyTokens = GreedyTokens(greedy, options.maxTokens, budget);
  }
  report.budgetSpent = budget.spent();
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return report;
}

}  // namespace levels

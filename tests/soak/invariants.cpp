/*
 * Reads the puzzle's objects after a frame and returns a line of text for each rule that does not
 * hold. Attach subscribes to the level manager's events, which record the last completion reported
 * and clear the per-level state when a new level is built. Check then works the same figures out
 * again from the scene: holders first, then the items in them, the cell heights those items make,
 * and the completion and stars. Without an attached manager the completion part is skipped.
 */
#include "tests/soak/invariants.h"

#include <cmath>
#include <functional>
#include <map>
#include <set>

#include <fmt/format.h>

#include "game/core/utils.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/puzzle/basket.h"
#include "game/puzzle/placeable_object.h"
#include "game/puzzle/placeable_objects_basket.h"

namespace soak {

// Attaching the same manager again changes nothing, so its connections are not doubled. For
// another manager the old connections are dropped before the new ones are made. The handlers
// capture `this`, so a copied watch would leave them writing to the original.
void PuzzleWatch::Attach(game::LevelManager& manager) {
  if (manager_.get() == &manager) return;
  manager_ = &manager;
  reports_.Clear();
  reports_ += manager.onPercentCompleteChange.Connect(std::function<void(float)>([this](float p) {
    reported_ = p;
    reportedInLevel_ = true;
  }));
  reports_ += manager.onGenerateLevel.Connect(std::function<void()>([this] { OnNewLevel(); }));
}

// Setting items_ to -1 makes the next Check count the level's items afresh. Zero is the completion
// of a level with every item still free, so it stands until the manager reports.
void PuzzleWatch::OnNewLevel() {
  reported_ = 0.f;
  reportedInLevel_ = false;
  items_ = -1;
  traysCounted_ = false;
}

std::vector<std::string> PuzzleWatch::Check(engine::World& world) {
  std::vector<std::string> breaks;
  const auto broken = [&breaks](std::string line) { breaks.push_back(std::move(line)); };

  // Where items may be: tray holders (free) and basket holders (set).
  std::map<const engine::GameObject*, const game::PlaceableObjectsBasket*> trayHolders;
  for (const game::PlaceableObjectsBasket* tray : world.FindObjectsOfType<game::PlaceableObjectsBasket>(true))
    if (const engine::GameObject* h = tray->placeableObjectsContainer.get()) trayHolders[h] = tray;
  std::map<const engine::GameObject*, const game::Basket*> basketHolders;
  const auto baskets = world.FindObjectsOfType<game::Basket>(true);
  for (const game::Basket* b : baskets)
    if (const engine::GameObject* h = b->placeableObjectsParent.get()) basketHolders[h] = b;

  // The first Check of a level takes its count as the reference; later ones must find the same
  // number, so a lost or duplicated item shows.
  const auto items = world.FindObjectsOfType<game::PlaceableObject>(true);
  if (items_ < 0) items_ = static_cast<int>(items.size());
  if (static_cast<int>(items.size()) != items_)
    broken(fmt::format("the level has {} items, it began with {}", items.size(), items_));
  // The cells each basket's set items cover, with their heights.
  std::map<const game::Grid*, int> stacked;
  for (const game::PlaceableObject* item : items) {
    const engine::Transform* parent = item->transform().parent();
    // An item without a parent gets a null holder. The maps hold no null keys, so it counts as
    // being in neither place.
    const engine::GameObject* holder = parent ? &parent->gameObject() : nullptr;
    const bool inTray = trayHolders.count(holder) > 0, inBasket = basketHolders.count(holder) > 0;
    const std::string name = item->gameObject().name();
    if (inTray == inBasket) broken("item " + name + " is in no tray and no basket");
    if (inBasket != item->IsSet())
      broken("item " + name +
             (item->IsSet() ? " is set but not in a basket" : " is in a basket but not set"));
    if (!item->IsSet()) continue;
    // Each cell an item covers gets the item's full height: items of heights 2 and 1 over the same
    // cell make 3.
    for (const auto& column : *item->GetAssociatedGridElement())
      for (const game::GridPtr& cell : column) stacked[cell.get()] += item->GetHeight();
  }
  for (const game::Basket* b : baskets) {
    if (b->gridElements.empty()) continue;  // before its first frame
    for (int x = 0; x < b->width; ++x)
      for (int z = 0; z < b->depth; ++z) {
        // Cells are matched by address, so this must stay a reference to the basket's own cell; a
        // copy would never be found in `stacked`. A cell not found there must be 0 high.
        const game::Grid& cell = b->GetGrid(x, z);
        const auto it = stacked.find(&cell);
        const int sum = it == stacked.end() ? 0 : it->second;
        if (cell.height != sum)
          broken(fmt::format("{} cell [{}, {}] is {} high, its items make {}", b->gameObject().name(), x, z,
                             cell.height, sum));
        if (cell.height < 0 || cell.height > b->height)
          broken(fmt::format("{} cell [{}, {}] is {} high, the limit is {}", b->gameObject().name(), x, z,
                             cell.height, b->height));
      }
  }

  // Completion: the mean over trays of the share of their items set.
  const auto trays = world.FindObjectsOfType<game::PlaceableObjectsBasket>(true);
  // A new level's trays count their items when they start, in the frame
  // the level is built or, built late in a frame (by a reward), the next.
  const bool counted = traysCounted_;
  // The old value was saved just above, so a level's first Check skips the completion comparison
  // and the second makes it.
  traysCounted_ = true;
  if (game::LevelManager* lm = manager_.get(); lm && !trays.empty() && counted) {
    double sum = 0;
    for (const game::PlaceableObjectsBasket* tray : trays) {
      int free = 0;
      if (const engine::GameObject* h = tray->placeableObjectsContainer.get())
        free = h->transform().childCount();
      // A tray that began with 4 items and has 1 free gives 0.75; with another still full, the
      // mean is 0.375. A tray that began with none counts as done, which also avoids dividing by
      // zero.
      sum += tray->initialPlaceableObjectsCount > 0
                 ? 1.0 - static_cast<double>(free) / tray->initialPlaceableObjectsCount
                 : 1.0;
    }
    const double mean = sum / static_cast<double>(trays.size());
    if (std::abs(mean - reported_) > 1e-5)
      broken(fmt::format("completion reported {}, the trays make {}", reported_, mean));
    // The limit sits just under 1 to allow for float rounding: 1 and the nearest float below it
    // pass, the next one down does not.
    const bool complete = static_cast<double>(reported_) >= 0.9999999;
    if (lm->isComplete != complete)
      broken(fmt::format("complete is {} at completion {}", lm->isComplete, reported_));
    // The highest ratio is tried first, so a completion that passes several earns the most stars.
    const int stars = reported_ >= game::Utils::RATIO_GET_3_STAR   ? 3
                      : reported_ >= game::Utils::RATIO_GET_2_STAR ? 2
                      : reported_ >= game::Utils::RATIO_GET_1_STAR ? 1
                                                                   : 0;
    // The stars of the last level stand until the new one reports.
    if (reportedInLevel_ && lm->starInGame != stars)
      broken(fmt::format("{} stars at completion {}", lm->starInGame, reported_));
  }

  if (game::GameManager* gm = game::GameManager::Instance()) {
    if (gm->_money < -1) broken(fmt::format("the wallet holds {} coins", gm->_money));
    if (gm->numRemoveObject < 0) broken(fmt::format("{} remove tokens", gm->numRemoveObject));
  }
  return breaks;
}

}  // namespace soak

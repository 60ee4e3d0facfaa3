// The puzzle's promises, checked on the game scene as it stands after a
// frame: what may never be untrue whatever a player does.
//
//   soak::PuzzleWatch watch;            // follows the level manager's reports
//   watch.Attach(*LevelManager::Instance());
//   for (const std::string& b : watch.Check(world)) report(b);
#pragma once

#include <string>
#include <vector>

#include "engine/scene/event.h"
#include "engine/scene/world.h"

namespace game {
class LevelManager;
}  // namespace game

namespace soak {

class PuzzleWatch {
 public:
  PuzzleWatch() = default;
  PuzzleWatch(const PuzzleWatch&) = delete;
  PuzzleWatch& operator=(const PuzzleWatch&) = delete;

  // Listens to the completion the level manager reports and to its new
  // levels (and no longer to the manager attached before).
  void Attach(game::LevelManager& manager);

  // Every broken promise, one line each:
  // - each item of the level is in exactly one place: free in its tray's
  //   holder, or set in a basket's holder, and no item comes or goes;
  // - each cell's height is the sum of the heights of the items set on it, and
  //   within the basket's limit;
  // - the completion last reported is the mean over the trays of the share
  //   of their items set, the complete flag agrees with it, and so do the stars
  //   once the level has reported;
  // - coins and remove tokens are never negative.
  std::vector<std::string> Check(engine::World& world);

  float reported() const { return reported_; }

 private:
  void OnNewLevel();

  engine::Ref<game::LevelManager> manager_;
  engine::ConnectionList reports_;  // to the manager's events
  float reported_ = 0.f;
  bool reportedInLevel_ = false;
  int items_ = -1;             // items of the level, counted at its first check
  bool traysCounted_ = false;  // the level's trays have had a frame to start
};

}  // namespace soak

// One level template built in a world of its own, with nothing but the
// puzzle: its baskets, trays and items and an interaction controller. Moves
// go through the controller's own placing and removing operations, aimed at
// cells rather than through a camera, so that a search can play thousands of
// them a second by the game's rules.
//
//   levels::LevelSandbox box(tpl);
//   if (box.Place(0, 0, {1, 0})) ...      // tray 1's next item into basket 1, aimed at [1, 0]
//   box.Undo();                           // and back, the tray as it was
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/template.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"
#include "game/puzzle/basket.h"
#include "game/puzzle/object_raycaster.h"
#include "game/puzzle/placeable_object.h"
#include "game/puzzle/placeable_objects_basket.h"

namespace levels {

class LevelSandbox {
 public:
  // `unlocked`: locked baskets count as open, as after the player unlocked
  // them (their items stay where the game would put them).
  explicit LevelSandbox(const engine::Template& level, bool unlocked = false);
  ~LevelSandbox();
  LevelSandbox(const LevelSandbox&) = delete;
  LevelSandbox& operator=(const LevelSandbox&) = delete;

  // In the level's order (Basket1, Basket2, ...; Tray1, ...).
  const std::vector<game::Basket*>& baskets() const { return baskets_; }
  const std::vector<game::PlaceableObjectsBasket*>& trays() const { return trays_; }
  // Indices of the baskets that are not locked.
  const std::vector<int>& open() const { return open_; }

  // The tray's next free item, or null when it is empty.
  game::PlaceableObject* Next(int tray) const;
  bool Finished() const;
  // A new stroke that touches cell `target` of basket `basket` with tray
  // `tray` selected; true when an item was set.
  bool Place(int tray, int basket, glm::ivec2 target);
  // Takes the last placed item out again (removing mode on its basket) and
  // puts it back at the front of its tray, as it was before Place.
  void Undo();
  // Takes item `item` of basket `basket` out in removing mode, as a player
  // does; it goes to the end of its tray.
  bool Remove(int basket, game::PlaceableObject* item);
  // Sets a removed item again at the cell it was aimed at before, handed out
  // first by its tray: a look-ahead taking back its own removals in reverse.
  struct Placed;
  bool PutBack(const Placed& placed);

  // The cell [x, z] of basket `basket` under the block's first cell.
  glm::ivec2 IndexOf(int basket, const game::Grid* cell) const;
  // Heights of every basket, cell by cell, and items taken per tray: equal
  // keys are equal positions of the puzzle.
  std::string Key() const;
  // Free cells times height units left in the open baskets.
  int FreeVolume() const;
  // Volume of the items still in trays.
  int VolumeLeft() const;

  struct Placed {
    game::PlaceableObject* item;
    int tray;
    int basket;
    glm::ivec2 target;
  };
  const std::vector<Placed>& placed() const { return placed_; }

 private:
  void Stroke(int basket);

  engine::World world_;
  engine::TweenManager tweens_{world_};
  game::ObjectRaycaster* rc_ = nullptr;
  std::vector<game::Basket*> baskets_;
  std::vector<game::PlaceableObjectsBasket*> trays_;
  std::vector<int> open_;
  std::vector<int> taken_;  // items set per tray
  std::vector<Placed> placed_;
  std::vector<std::unordered_map<const game::Grid*, glm::ivec2>> cellIndex_;
  // Groups of open baskets of one shape, whose contents may be swapped.
  std::vector<std::vector<int>> alike_;
};

int Volume(const glm::ivec3& size);

}  // namespace levels

// Where a finger that touches the puzzle is seen: the world points on a
// basket and a tray that a touch is aimed at through the camera. The replay
// tool, the tests and the benchmarks all aim here, so that a scripted touch
// lands where a player's would.
//
//   const glm::vec2 px = game::touch::AimAt(world, game::touch::CellTop(basket, {1, 0}));
#pragma once

#include <glm/glm.hpp>

namespace engine {
class World;
}

namespace game {

class Basket;
class PlaceableObjectsBasket;

namespace touch {

// On the basket's top face, above cell [x, z]: where a finger sees the cell
// while filling, through the opening collider that lies on that face. The
// face is the basket's own geometry, so it follows the basket's scale. (Test
// scenes built in code put the opening at the floor and aim at the cell's
// floor point instead.)
glm::vec3 CellTop(const Basket& basket, glm::ivec2 cell);

// Half a layer below the top of what stands in cell [x, z]: where a finger
// sees the item to take out. Items rise one world unit per layer whatever the
// basket's scale, so this height is not scaled.
glm::vec3 StackTop(const Basket& basket, glm::ivec2 cell);

// The middle of the basket's opening: between its corner cells, halfway up
// to the top face. Where a touch picks the basket.
glm::vec3 Opening(const Basket& basket);

// A little above the middle of a tray: where a touch selects it.
glm::vec3 Tray(const PlaceableObjectsBasket& tray);

// The pixel where a world point appears through the main camera. Logs an
// error and gives the screen's centre when the world has no main camera.
glm::vec2 AimAt(const engine::World& world, const glm::vec3& worldPoint);

}  // namespace touch
}  // namespace game

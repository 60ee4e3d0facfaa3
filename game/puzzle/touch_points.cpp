/*
 * Builds world points by taking a cell's floor position, or the tray's own position, and moving
 * along that object's up axis, so the points stay right when a basket or tray is tilted. AimAt
 * then projects such a point to a pixel.
 */
#include "game/puzzle/touch_points.h"

#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"

#include "game/puzzle/basket.h"
#include "game/puzzle/placeable_objects_basket.h"

namespace game::touch {
namespace {

// From a cell's floor to the basket's top face, in world space.
glm::vec3 ToTopFace(const Basket& b) {
  // A basket of height 4 with a vertical scale of 0.5 gives an offset 2 units long.
  return b.transform().up() * (static_cast<float>(b.height) * b.transform().lossyScale().y);
}

}  // namespace

glm::vec3 CellTop(const Basket& basket, glm::ivec2 cell) {
  return basket.GetGridElementWorldPosition(basket.GetGrid(cell.x, cell.y)) + ToTopFace(basket);
}

glm::vec3 StackTop(const Basket& basket, glm::ivec2 cell) {
  const Grid& g = basket.GetGrid(cell.x, cell.y);
  // With three layers in the cell the point is 2.5 units up, inside the third layer.
  return basket.GetGridElementWorldPosition(g) +
         basket.transform().up() * (static_cast<float>(g.height) - 0.5f);
}

glm::vec3 Opening(const Basket& basket) {
  const glm::vec3 a = basket.GetGridElementWorldPosition(basket.GetGrid(0, 0));
  // Indices start at 0, so the far corner is one less than each dimension; the basket needs at
  // least one cell.
  const glm::vec3 c = basket.GetGridElementWorldPosition(basket.GetGrid(basket.width - 1, basket.depth - 1));
  return 0.5f * (a + c) + 0.5f * ToTopFace(basket);
}

glm::vec3 Tray(const PlaceableObjectsBasket& tray) {
  return tray.transform().position() + tray.transform().up() * 0.2f;
}

glm::vec2 AimAt(const engine::World& world, const glm::vec3& worldPoint) {
  if (const engine::Camera* camera = engine::Camera::main(world))
    return glm::vec2(camera->WorldToScreenPoint(worldPoint));
  engine::log::Error("touch::AimAt: no main camera to aim through");
  return glm::vec2(world.screenSize()) * 0.5f;
}

}  // namespace game::touch

#include "game/platform/platform.h"

#include "engine/scene/world.h"

namespace game {

Platform* Platform::Of(const engine::World& world) {
  return world.service<Platform>();
}

}  // namespace game

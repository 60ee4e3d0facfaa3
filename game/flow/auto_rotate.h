// Spins its object at a constant rate about its own axes.
#pragma once

#include <glm/glm.hpp>

#include "engine/scene/world.h"

namespace game {

class AutoRotate : public engine::Component {
 public:
  // Euler angles in degrees turned per fixed physics step (not per second).
  glm::vec3 speed{0.f};

  static void Reflect(engine::TypeBuilder<AutoRotate>& t);

 protected:
  void FixedUpdate() override;
};

}  // namespace game

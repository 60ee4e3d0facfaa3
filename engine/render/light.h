// The scene's directional light, shining along its object's forward axis, and
// the ambient colour that lights every surface evenly. The renderer uses the
// first active one it finds.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/types.h"

namespace engine {

class Light : public Component {
 public:
  Color color;
  float intensity = 1.f;
  Color ambientColor{0.4f, 0.4f, 0.4f, 1.f};

  static void Reflect(TypeBuilder<Light>& t) {
    t.Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("ambientColor", &Light::ambientColor);
  }
};

}  // namespace engine

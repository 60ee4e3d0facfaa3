// The scene's directional light, shining along its object's forward axis, and
// the ambient colour that lights every surface evenly. The renderer uses the
// first enabled one in hierarchy order (Light::First).
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/types.h"

namespace engine {

class World;

class Light : public Component {
 public:
  Color color;
  float intensity = 1.f;
  Color ambientColor{0.4f, 0.4f, 0.4f, 1.f};

  // The first enabled light on an active object, in hierarchy order, or null.
  static const Light* First(const World& world);

  // Lights keep a per-world list of the enabled ones (subclasses call these).
  void OnEnable() override;
  void OnDisable() override;
  uint64_t VisualState() const override {
    return StateHash().Add(color).Add(intensity).Add(ambientColor).value();
  }

  static void Reflect(TypeBuilder<Light>& t) {
    t.Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("ambientColor", &Light::ambientColor);
  }
};

}  // namespace engine

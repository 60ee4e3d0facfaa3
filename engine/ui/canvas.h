// The root of a tree of widgets, drawn over the whole screen. Canvas units
// scale with the screen: the reference resolution is laid out as designed,
// other screens scale it by a blend of their width and height ratios.
#pragma once

#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/ui/rect.h"

namespace engine {

class Canvas : public Component {
 public:
  glm::vec2 referenceResolution{1080.f, 1920.f};
  // 0 scales with the width, 1 with the height, between blends them
  // logarithmically (so a screen twice as wide and half as tall keeps scale 1
  // at 0.5).
  float matchWidthOrHeight = 0.5f;
  // True: instead of the blend, the reference resolution shrinks or grows to
  // fit the screen whole (the smaller of the two ratios), for a layout that
  // must show every part of it on any screen.
  bool fitInside = false;
  // Canvases with a higher order are drawn, and hit, above lower ones.
  int sortingOrder = 0;

  static void Reflect(TypeBuilder<Canvas>& t);

  // Screen pixels per canvas unit.
  float scaleFactor() const;
  // The whole screen, in pixels.
  Rect pixelRect() const;
  // The screen size in canvas units.
  glm::vec2 size() const { return pixelRect().size() / scaleFactor(); }

  // Canvases keep a per-world list of the enabled ones, from which the
  // interface's draw order is made (subclasses call these).
  void OnEnable() override;
  void OnDisable() override;
  uint64_t VisualState() const override {
    return StateHash()
        .Add(referenceResolution)
        .Add(matchWidthOrHeight)
        .Add(fitInside)
        .Add(sortingOrder)
        .value();
  }
};

}  // namespace engine

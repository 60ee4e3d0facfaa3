/*
 * Works out how many screen pixels a canvas unit covers and enters enabled canvases in the
 * per-world list that the draw order is built from.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/component_list.h"
#include "engine/ui/draw_order.h"

namespace engine {

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("fitInside", &Canvas::fitInside)
      .Field("sortingOrder", &Canvas::sortingOrder);
}

float Canvas::scaleFactor() const {
  const glm::vec2 screen(world().screenSize());
  // Without a usable size the scale is 1, which keeps log2 away from zero and size() from dividing
  // by it.
  if (screen.x <= 0.f || screen.y <= 0.f || referenceResolution.x <= 0.f || referenceResolution.y <= 0.f)
    return 1.f;
  if (fitInside) return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
  const float logWidth = std::log2(screen.x / referenceResolution.x);
  const float logHeight = std::log2(screen.y / referenceResolution.y);
  const float match = glm::clamp(matchWidthOrHeight, 0.f, 1.f);
  // With a 1080 x 1920 reference, a 2160 x 1920 screen has logarithms 1 and 0; a match of 0.5
  // gives 2^0.5, about 1.41.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

void Canvas::OnEnable() {
  UiDrawOrder::EnsureFor(world());
  ComponentList<Canvas>::Join(*this);
}

void Canvas::OnDisable() {
  ComponentList<Canvas>::Leave(*this);
}

Rect Canvas::pixelRect() const {
  const glm::vec2 screen(world().screenSize());
  return {0.f, 0.f, screen.x, screen.y};
}

}  // namespace engine

// Base of everything a canvas draws. A graphic with raycastTarget set catches
// the pointer: it can be pressed and it counts as "over the interface".
#pragma once

#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/scene/types.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;

  static void Reflect(TypeBuilder<Graphic>& t);

  RectTransform* rectTransform() const;
  // True when this graphic is drawn (active and enabled), catches the pointer
  // and lies under the screen point.
  bool Raycast(glm::vec2 screenPoint) const;

  // Graphics keep a per-world list of the enabled ones, from which the
  // interface's draw order is made (subclasses call these).
  void OnEnable() override;
  void OnDisable() override;
  uint64_t VisualState() const override { return StateHash().Add(color).value(); }
};

}  // namespace engine

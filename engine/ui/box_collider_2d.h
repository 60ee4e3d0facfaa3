// A rectangle collider. On a widget a zero size means "the widget's own
// rectangle", so a zone's collider follows its layout; rotation about z and
// scale apply as they do to the widget.
#pragma once

#include "engine/ui/collider_2d.h"

namespace engine {

class BoxCollider2D : public Collider2D {
 public:
  // Width and height in the object's own units (canvas units on a widget);
  // (0, 0) on a widget: the widget's rectangle.
  glm::vec2 size{0.f};

  static void Reflect(TypeBuilder<BoxCollider2D>& t) {
    t.Field<bool>("isTrigger", &BoxCollider2D::isTrigger)
        .Field<glm::vec2>("offset", &BoxCollider2D::offset)
        .Field("size", &BoxCollider2D::size);
  }

  Quad WorldShape() const override;
};

}  // namespace engine
